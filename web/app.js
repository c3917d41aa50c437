// The page's script: the fields read as the command line reads them, the
// table made by the WebAssembly engine on every change, the report shown
// and offered as its exact bytes, and the drawing beside it.
"use strict";

const fields = ["sphere", "stock", "increment", "nose"];
const el = (id) => document.getElementById(id);
let engine = null;     // the exported functions, once the module is ready
let downloadurl = null;
let pending = false;
let lastrows = 0;      // the rows of the last table made

// The page's field names, as each refusal begins (web/page.cpp).
const fieldof = [
  ["Sphere diameter", "sphere"], ["Stock diameter", "stock"],
  ["Increment", "increment"], ["Nose radius", "nose"],
];

function xmode() {
  return el("mode-x").checked;
}

function showmode() {
  const units = el("units").value;
  el("increment-label").textContent = xmode() ? "X step (" + units + ")" : "Angle step (deg)";
  el("increment").placeholder = xmode() ? (units === "mm" ? "0.5" : "0.02") : "5";
}

function clearmessages() {
  for (const f of fields)
    el(f + "-msg").textContent = "";
  el("error").textContent = "";
}

function refuse(message) {
  el("error").textContent = message;
  for (const [name, id] of fieldof) {
    if (message.startsWith(name)) {
      el(id + "-msg").textContent = message;
      break;
    }
  }
  el("report").textContent = "";
  el("picture").textContent = "";
  const a = el("download");
  a.removeAttribute("href");
  a.setAttribute("aria-disabled", "true");
}

// An increment left empty is the mode's default: 5 degrees (the engine's),
// or an X step of 0.02 in (0.5 mm), as the placeholder shows.
function increment() {
  const text = el("increment").value.trim();
  if (text || !xmode())
    return text;
  return el("units").value === "mm" ? "0.5" : "0.02";
}

function make() {
  pending = false;
  if (!engine)
    return;
  clearmessages();
  const ok = engine.make(el("sphere").value.trim(), el("stock").value.trim(), xmode() ? 1 : 0,
                         increment(), el("nose").value.trim(), el("units").value);
  if (!ok) {
    refuse(engine.message());
    return;
  }
  const bytes = engine.report();
  lastrows = engine.rows();
  el("report").textContent = new TextDecoder().decode(bytes).replace(/\r\n/g, "\n");
  if (downloadurl)
    URL.revokeObjectURL(downloadurl);
  downloadurl = URL.createObjectURL(new Blob([bytes], {type: "application/octet-stream"}));
  const a = el("download");
  a.href = downloadurl;
  a.removeAttribute("aria-disabled");
  const svg = engine.drawing();
  const picture = el("picture");
  picture.innerHTML = svg.replace(/^<\?xml[^>]*>\s*/, "");
  const root = picture.querySelector("svg");
  if (root) {
    root.id = "drawing";
    root.removeAttribute("width");
    root.removeAttribute("height");
    root.setAttribute("role", "img");
    root.setAttribute("aria-label", "The steps the cuts leave");
  }
}

// Each change makes the table again: at once while the tables are small,
// so the next frame shows it; once a frame at most for large ones, so
// typing is never held up by tables no one waits for.
function changed() {
  showmode();
  if (lastrows <= 2000) {
    make();
  } else if (!pending) {
    pending = true;
    requestAnimationFrame(make);
  }
}

// The texts go into the module's memory as C strings, freed after the call.
function cstrings(m, texts) {
  return texts.map((s) => {
    const bytes = new TextEncoder().encode(s);
    const p = m._malloc(bytes.length + 1);
    m.HEAPU8.set(bytes, p);
    m.HEAPU8[p + bytes.length] = 0;
    return p;
  });
}

function ready() {
  const m = window.Module;
  engine = {
    make(sphere, stock, xm, inc, nose, units) {
      const p = cstrings(m, [sphere, stock, inc, nose, units]);
      const ok = m._sphmake(p[0], p[1], xm, p[2], p[3], p[4]);
      for (const q of p)
        m._free(q);
      return ok !== 0;
    },
    message() { return m.UTF8ToString(m._sphmessage()); },
    report() {
      const p = m._sphreport(), n = m._sphreportlength();
      return m.HEAPU8.slice(p, p + n);
    },
    drawing() { return m.UTF8ToString(m._sphdrawing()); },
    rows() { return m._sphrows(); },
  };
  el("loading").textContent = "";
  make();
}

window.Module = {onRuntimeInitialized: () => ready()};

document.addEventListener("DOMContentLoaded", () => {
  for (const f of fields)
    el(f).addEventListener("input", changed);
  for (const id of ["mode-angle", "mode-x", "units"])
    el(id).addEventListener("change", changed);
  el("job").addEventListener("submit", (e) => {
    e.preventDefault();
    showmode();
    make();
  });
  el("print").addEventListener("click", () => window.print());
  showmode();
  if ("serviceWorker" in navigator)
    navigator.serviceWorker.register("sw.js").catch(() => {});
});
