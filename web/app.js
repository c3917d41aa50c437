// The page's script: the fields read as the command line reads them, the
// table made by the WebAssembly engine on every change, the report shown
// as a table that fits the screen and offered as its exact bytes, one cut
// at a time in the guided view, and the job kept in the address and in
// the browser's storage.
"use strict";

const el = (id) => document.getElementById(id);
const xmode = () => el("mode-x").checked;
const units = () => el("units").value;

// The job's texts, in the order the form shows them. A new option of the
// table is one line here and its argument in engine.make below: its id
// (also its key in the address), its label (the name a refusal begins
// with), what it holds (a length converts with the units) and its hint.
const FIELDS = [
  {id: "sphere", label: () => "Sphere diameter", kind: () => "length", hint: () => ""},
  {id: "stock", label: () => "Stock diameter", kind: () => "length", hint: () => "the sphere's"},
  {id: "increment", label: () => xmode() ? "X step" : "Angle step",
   kind: () => xmode() ? "length" : "angle",
   hint: () => xmode() ? (units() === "mm" ? "0.5" : "0.02") : "5"},
  {id: "nose", label: () => "Nose radius", kind: () => "length", hint: () => "0 (sharp)"},
];
// The choices kept with the texts, by their keys in the address.
const CHOICES = {
  mode: {get: () => xmode() ? "x" : "angle", set: (v) => { el(v === "x" ? "mode-x" : "mode-angle").checked = true; }},
  units: {get: units, set: (v) => { if (v === "in" || v === "mm") el("units").value = v; }},
};

let engine = null;  // the exported functions, once the module is ready
let pending = false;
let lastrows = 0;   // the rows of the last table made
let table = null;   // the last table made: {cuts (CSV lines), name, urls}
let shownunits = "in";

// ---- Numbers as the page's language writes them

// A decimal comma is read where the page's language writes one; anywhere
// else a comma stays what sphtab refuses, with its hint.
const comma = (1.5).toLocaleString(navigator.language || "en").includes(",");

function engineText(text) {
  return comma ? text.replace(/,/g, ".") : text;
}

// A length's exact value as a fraction of BigInts [p, q], from the texts
// the engine reads: decimals (with an exponent), fractions and mixed
// numbers; null for anything else, or for a text with a unit of its own.
function exactLength(text) {
  const t = engineText(text).trim();
  const dec = /^(\d*)(?:\.(\d*))?(?:[eE]([+-]?\d+))?$/;
  let m = t.match(dec);
  if (m && (m[1] || m[2])) {
    const frac = m[2] || "";
    let p = BigInt((m[1] || "0") + frac), q = 10n ** BigInt(frac.length);
    const e = m[3] ? parseInt(m[3], 10) : 0;
    if (Math.abs(e) > 400)
      return null;
    if (e > 0) p *= 10n ** BigInt(e); else q *= 10n ** BigInt(-e);
    return [p, q];
  }
  m = t.match(/^(?:(\d+)(?:-|\s+))?(\d+)\/(\d+)$/);
  if (m && BigInt(m[3]) > 0n) {
    const w = BigInt(m[1] || "0"), q = BigInt(m[3]);
    return [w * q + BigInt(m[2]), q];
  }
  return null;
}

// [p, q] as a decimal of at most places decimals, rounded half up, its
// trailing zeros dropped, with the page's decimal mark.
function decimalText([p, q], places) {
  const scale = 10n ** BigInt(places);
  const n = (2n * p * scale + q) / (2n * q);
  let s = n.toString().padStart(places + 1, "0");
  let whole = s.slice(0, s.length - places), part = s.slice(s.length - places).replace(/0+$/, "");
  return part ? whole + (comma ? "," : ".") + part : whole;
}

// Every length typed, converted to the units now chosen: 1 in becomes
// 25.4 mm, exactly (to five decimals where the exact value has more); a
// length with its own unit written after it is left as it is.
function convertLengths() {
  const to = units();
  if (to === shownunits)
    return;
  for (const f of FIELDS) {
    if (f.kind() !== "length")
      continue;
    const input = el(f.id);
    const v = exactLength(input.value);
    if (!v)
      continue;
    const [p, q] = v;
    input.value = to === "mm" ? decimalText([p * 127n, q * 5n], 5) : decimalText([p * 5n, q * 127n], 5);
  }
  shownunits = to;
}

// ---- The form

function makeFields() {
  const before = document.querySelector("#job .actions");
  for (const f of FIELDS) {
    const div = document.createElement("div");
    div.className = "field text";
    div.innerHTML = `<label for="${f.id}" id="${f.id}-label"></label>` +
      `<input id="${f.id}" type="text" inputmode="decimal" spellcheck="false" aria-describedby="${f.id}-msg">` +
      `<span class="msg" id="${f.id}-msg"></span>`;
    before.parentNode.insertBefore(div, before);
  }
}

function showLabels() {
  for (const f of FIELDS) {
    const unit = f.kind() === "length" ? units() : "deg";
    const label = el(f.id + "-label"), input = el(f.id), text = `${f.label()} (${unit})`;
    if (label.textContent !== text)
      label.textContent = text;
    if (input.placeholder !== f.hint())
      input.placeholder = f.hint();
  }
}

function clearMessages() {
  for (const f of FIELDS) {
    el(f.id + "-msg").textContent = "";
    el(f.id).removeAttribute("aria-invalid");
  }
  el("error").textContent = "";
}

// One message for each refusal: beside its field when it names one, above
// the table otherwise.
function showRefusal(message) {
  const f = FIELDS.find((f) => message.startsWith(f.label() + ":") || message.startsWith(f.label() + " "));
  if (f) {
    // The text quoted as it was typed, with its comma.
    const typed = el(f.id).value.trim(), read = engineText(typed);
    if (typed !== read)
      message = message.replace(`'${read}'`, `'${typed}'`);
    el(f.id + "-msg").textContent = message;
    el(f.id).setAttribute("aria-invalid", "true");
  } else {
    el("error").textContent = message;
  }
}

// An empty increment is the mode's default, as its hint shows: 5 degrees
// (the engine's own), or an X step of 0.02 in (0.5 mm).
function texts() {
  const t = {};
  for (const f of FIELDS)
    t[f.id] = engineText(el(f.id).value.trim());
  if (!t.increment && xmode())
    t.increment = units() === "mm" ? "0.5" : "0.02";
  return t;
}

// ---- The job in the address and in storage

const STORE = "sphturn.job", PLACE = "sphturn.place";

function jobQuery() {
  const q = new URLSearchParams();
  for (const f of FIELDS)
    if (el(f.id).value !== "")
      q.set(f.id, el(f.id).value);
  for (const [k, c] of Object.entries(CHOICES))
    q.set(k, c.get());
  return q.toString();
}

function applyQuery(text) {
  const q = new URLSearchParams(text);
  for (const [k, c] of Object.entries(CHOICES))
    if (q.has(k))
      c.set(q.get(k));
  for (const f of FIELDS)
    el(f.id).value = q.get(f.id) || "";
  shownunits = units();
}

// Kept when the page is idle after the frame that shows the table, once
// for keystrokes in a row.
let keeping = false;
const idle = window.requestIdleCallback || ((f) => setTimeout(f, 50));

function keepJob() {
  if (!keeping) {
    keeping = true;
    idle(() => { keeping = false; keepJobNow(); }, {timeout: 500});
  }
}

function keepJobNow() {
  const query = jobQuery();
  try {
    localStorage.setItem(STORE, query);
  } catch (e) { /* storage refused: the address still has the job */ }
  if (location.search.slice(1) !== query)
    history.replaceState(null, "", "?" + query + location.hash);
}

// The job from the address when it names one, else the last one kept.
function restoreJob() {
  const q = new URLSearchParams(location.search);
  if ([...q.keys()].some((k) => k in CHOICES || FIELDS.some((f) => f.id === k))) {
    applyQuery(location.search);
    return;
  }
  let kept = null;
  try {
    kept = localStorage.getItem(STORE);
  } catch (e) { /* nothing kept */ }
  if (kept !== null)
    applyQuery(kept);
  else
    el("sphere").value = "1";
}

// ---- The table on the screen

// A download's name from the job: sphere-30mm-a5.txt, sphere-1.25in-x0.02.txt.
function jobName(t) {
  const n = (text) => {
    const v = exactLength(text);
    return v ? decimalText(v, 4).replace(",", ".") : text.replace(/[^0-9A-Za-z.]+/g, "_");
  };
  let s = "sphere-" + n(t.sphere) + units();
  if (t.stock)
    s += "-s" + n(t.stock);
  s += xmode() ? "-x" + n(t.increment) : "-a" + n(t.increment || "5");
  if (t.nose && exactLength(t.nose) && exactLength(t.nose)[0] !== 0n)
    s += "-r" + n(t.nose);
  return s;
}

const ROWS_PER_BLOCK = 200;
let blocks = null;      // IntersectionObserver filling the blocks near the screen

// A row as the report has it, or without DX and DY.
function rowText(line, moves) {
  const [N, XF, DX, YF, DY, WD] = line.split(",");
  if (moves)
    return N.padStart(3) + XF.padStart(9) + DX.padStart(9) + YF.padStart(9) + DY.padStart(9) + WD.padStart(9);
  return N.padStart(3) + XF.padStart(9) + YF.padStart(9) + WD.padStart(9);
}

let printing = false;

function fillBlock(pre) {
  const from = +pre.dataset.from, to = +pre.dataset.to, moves = printing || el("moves").checked;
  const lines = [];
  for (let i = from; i < to; ++i)
    lines.push(rowText(table.cuts[i], moves));
  pre.textContent = lines.join("\n");
  pre.style.height = "";
  pre.dataset.filled = "1";
}

// The rows in blocks, each filled as it comes near the screen: a table of
// any length is laid out a screen at a time, and the page scrolls as one.
function showRows() {
  const box = el("table");
  if (blocks)
    blocks.disconnect();
  box.textContent = "";
  if (!table)
    return;
  const moves = printing || el("moves").checked;
  const head = document.createElement("pre");
  head.className = "colhead";
  head.setAttribute("aria-hidden", "true");
  head.textContent = rowText("N,XF,DX,YF,DY,WD", moves);
  box.appendChild(head);
  blocks = new IntersectionObserver((seen) => {
    for (const e of seen)
      if (e.isIntersecting && !e.target.dataset.filled)
        fillBlock(e.target);
  }, {rootMargin: "1500px 0px"});
  const n = table.cuts.length;
  for (let from = 0; from < n; from += ROWS_PER_BLOCK) {
    const pre = document.createElement("pre");
    pre.className = "rows";
    pre.dataset.from = from;
    pre.dataset.to = Math.min(n, from + ROWS_PER_BLOCK);
    pre.style.height = `calc(${pre.dataset.to - from} * var(--row))`;
    box.appendChild(pre);
    if (from === 0)
      fillBlock(pre);
    else
      blocks.observe(pre);
  }
}

function setLink(id, url, name) {
  const a = el(id);
  if (url) {
    a.href = url;
    a.download = name;
    a.removeAttribute("aria-disabled");
  } else {
    a.removeAttribute("href");
    a.removeAttribute("download");
    a.setAttribute("aria-disabled", "true");
  }
}

// The table's bytes to save, given back with the table.
function tableBlob(data, type) {
  const u = URL.createObjectURL(new Blob([data], {type}));
  table.urls.push(u);
  return u;
}

function dropTable() {
  if (table)
    for (const u of table.urls)
      URL.revokeObjectURL(u);
  table = null;
  dropDrawing();
}

// While a job is refused nothing offers the last table's bytes, and the
// table's room is kept, so nothing below it moves.
function refuse(message) {
  const result = el("result");
  if (table)
    result.style.minHeight = result.offsetHeight + "px";
  dropTable();
  showRefusal(message);
  for (const id of ["head", "legend-text", "printed-head"])
    el(id).textContent = "";
  showRows();
  for (const id of ["download", "download-csv"])
    setLink(id, null);
  el("print").disabled = el("guide").disabled = true;
  closeGuide(false);
}

// The report's text above its column heads: the job's lines, and the
// legend of the columns.
function showHead(bytes) {
  const top = new TextDecoder().decode(bytes.subarray(0, 4096)).replace(/\r\n/g, "\n");
  const end = top.indexOf("\nN = ");
  const cols = top.indexOf("\n\n  N ");
  el("head").textContent = top.slice(0, end).trimEnd();
  el("legend-text").textContent = top.slice(end + 1, cols);
  el("printed-head").textContent = top.slice(0, cols);
}

function make() {
  pending = false;
  if (!engine)
    return;
  clearMessages();
  keepJob();
  const t = texts();
  if (!engine.make(t.sphere, t.stock, xmode() ? 1 : 0, t.increment, t.nose, units())) {
    refuse(engine.message());
    return;
  }
  dropTable();
  const bytes = engine.report();
  const csv = engine.csv();
  lastrows = engine.rows();
  const name = jobName(t);
  const lines = csv.split(/\r?\n/);
  table = {cuts: lines.slice(1, lines.length - 1), name, urls: []};
  el("result").style.minHeight = "";
  showHead(bytes);
  showRows();
  setLink("download", tableBlob(bytes, "text/plain"), name + ".txt");
  setLink("download-csv", tableBlob(csv, "text/csv"), name + ".csv");
  el("print").disabled = el("guide").disabled = false;
  restorePlace();
  // A large table's drawing follows its table a frame later.
  const made = table;
  const draw = () => { if (table === made) showDrawing(); };
  if (lastrows > 2000)
    requestAnimationFrame(() => setTimeout(draw, 0));
  else
    draw();
}

// The drawing is made when it is first wanted: when its place comes near
// the screen (on a phone, below the table, it costs nothing while a job
// is typed), or when its link is about to be followed.
let drawing = null;  // the last table's SVG text, once made
let drawn = true;

function dropDrawing() {
  drawing = null;
  drawn = true;
  el("picture").textContent = "";
  setLink("download-svg", null);
  el("fullscreen").disabled = true;
}

function showDrawing() {
  drawn = false;
  const a = el("download-svg");
  a.removeAttribute("aria-disabled");
  a.href = "#drawing";
  a.download = table.name + ".svg";
  if (near)
    putDrawing();
}

function makeDrawing() {
  if (drawing === null && table) {
    drawing = engine.drawing();
    if (drawing) {
      setLink("download-svg", tableBlob(drawing, "image/svg+xml"), table.name + ".svg");
    } else {
      setLink("download-svg", null);
    }
  }
  return drawing || "";
}

let near = false;

function putDrawing() {
  if (drawn)
    return;
  drawn = true;
  const picture = el("picture");
  picture.innerHTML = makeDrawing().replace(/^<\?xml[^>]*>\s*/, "");
  const root = picture.querySelector("svg");
  if (!root)
    return;
  root.id = "drawing";
  root.removeAttribute("width");
  root.removeAttribute("height");
  root.setAttribute("role", "img");
  root.setAttribute("aria-label", "The steps the cuts leave");
  // Wider than a phone: the cuts' numbers, where the steps are, in view.
  const numbers = root.querySelector("#numbers");
  if (numbers && picture.scrollWidth > picture.clientWidth)
    picture.scrollLeft = numbers.getBoundingClientRect().left - picture.getBoundingClientRect().left - 16;
  el("fullscreen").disabled = !document.fullscreenEnabled;
}

function watchDrawing() {
  new IntersectionObserver((seen) => {
    near = seen[seen.length - 1].isIntersecting;
    if (near)
      putDrawing();
  }, {rootMargin: "300px 0px"}).observe(el("picture-box"));
}

// Each change makes the table again: at once while the tables are small,
// so the next frame shows it; once a frame at most for large ones, so
// typing is never held up by tables no one waits for.
function changed() {
  showLabels();
  if (lastrows <= 2000) {
    make();
  } else if (!pending) {
    pending = true;
    requestAnimationFrame(make);
  }
}

// ---- The guided view: one cut at a time, in large type

let cut = 0;
let wake = null;

function guideOpen() {
  return !el("guided").hidden;
}

function keepPlace() {
  try {
    localStorage.setItem(PLACE, JSON.stringify({job: jobQuery(), cut, open: guideOpen()}));
  } catch (e) { /* not kept */ }
}

function restorePlace() {
  let place = null;
  try {
    place = JSON.parse(localStorage.getItem(PLACE) || "null");
  } catch (e) { /* none */ }
  if (!place || place.job !== jobQuery()) {
    cut = 0;
    if (guideOpen())
      showCut();
    return;
  }
  cut = Math.min(Math.max(0, place.cut | 0), table.cuts.length - 1);
  if (place.open && !guideOpen())
    openGuide();
  else if (guideOpen())
    showCut();
}

function showCut() {
  const [N, XF, DX, YF, DY, WD] = table.cuts[cut].split(",");
  el("cut-n").textContent = N;
  el("cut-of").textContent = `of ${table.cuts.length - 1}, ${units()}`;
  el("cut-xf").textContent = XF;
  el("cut-yf").textContent = YF;
  el("cut-wd").textContent = WD;
  el("cut-dx").textContent = DX;
  el("cut-dy").textContent = DY;
  el("cut-prev").disabled = cut === 0;
  el("cut-next").disabled = cut === table.cuts.length - 1;
  keepPlace();
}

function step(by) {
  if (!table)
    return;
  cut = Math.min(Math.max(0, cut + by), table.cuts.length - 1);
  showCut();
}

// The screen kept awake while the guided view shows, where the browser
// allows it; where it refuses, the view works the same.
async function stayAwake() {
  try {
    if ("wakeLock" in navigator && guideOpen() && !wake && document.visibilityState === "visible") {
      wake = await navigator.wakeLock.request("screen");
      el("guided").dataset.awake = "1";
      wake.addEventListener("release", () => {
        wake = null;
        delete el("guided").dataset.awake;
      });
    }
  } catch (e) {
    wake = null;
  }
}

function openGuide() {
  if (!table)
    return;
  el("guided").hidden = false;
  document.body.classList.add("guiding");
  showCut();
  el("cut-next").disabled ? el("cut-prev").focus() : el("cut-next").focus();
  stayAwake();
}

function closeGuide(keep = true) {
  if (!guideOpen())
    return;
  el("guided").hidden = true;
  document.body.classList.remove("guiding");
  if (wake)
    wake.release().catch(() => {});
  wake = null;
  if (keep) {
    keepPlace();
    el("guide").focus();
  }
}

function guideKey(e) {
  if (!guideOpen())
    return;
  const by = {ArrowRight: 1, ArrowDown: 1, PageDown: 1, ArrowLeft: -1, ArrowUp: -1, PageUp: -1}[e.key];
  if (by) {
    e.preventDefault();
    step(by);
  } else if (e.key === "Escape") {
    e.preventDefault();
    closeGuide();
  } else if (e.key === "Tab") {
    // The focus stays in the view while it covers the page.
    const keys = [...el("guided").querySelectorAll("button:not([disabled])")];
    const at = keys.indexOf(document.activeElement);
    e.preventDefault();
    keys[(at + (e.shiftKey ? keys.length - 1 : 1)) % keys.length].focus();
  }
}

// ---- A keypad's missing keys: /, - and space for 5/8 and 1-1/4

let typing = null;  // the length field last focused

function keypad() {
  const keys = el("keys");
  document.addEventListener("focusin", (e) => {
    const f = FIELDS.find((f) => f.id === e.target.id);
    typing = f && f.kind() === "length" ? e.target : null;
    keys.hidden = !typing;
  });
  document.addEventListener("focusout", () => {
    setTimeout(() => { if (!FIELDS.some((f) => f.id === document.activeElement.id)) keys.hidden = true; }, 0);
  });
  // Above the phone's own keypad, where the browser lays the page out
  // under it and tells how much of the page it covers.
  const v = window.visualViewport;
  if (v) {
    const place = () => { keys.style.bottom = Math.max(0, innerHeight - v.height - v.offsetTop) + "px"; };
    v.addEventListener("resize", place);
    v.addEventListener("scroll", place);
  }
  // The field keeps the focus (and the phone its keypad) as a key is pressed.
  keys.addEventListener("pointerdown", (e) => e.preventDefault());
  keys.addEventListener("click", (e) => {
    const key = e.target.closest("button");
    if (!key || !typing)
      return;
    typing.setRangeText(key.dataset.key, typing.selectionStart, typing.selectionEnd, "end");
    typing.dispatchEvent(new Event("input", {bubbles: true}));
    typing.focus();
  });
}

// ---- The module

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
    csv() {
      const p = m._sphcsv(), n = m._sphcsvlength();
      return new TextDecoder().decode(m.HEAPU8.subarray(p, p + n));
    },
    drawing() { return m.UTF8ToString(m._sphdrawing()); },
    rows() { return m._sphrows(); },
  };
  el("loading").textContent = "";
  make();
  // When the first table's frame is on the screen, for bench/web_bench.py.
  requestAnimationFrame(() => setTimeout(() => performance.mark("sphturn:first-frame"), 0));
}

window.Module = {onRuntimeInitialized: () => ready()};

function start() {
  makeFields();
  restoreJob();
  showLabels();
  el("moves").checked = matchMedia("(min-width: 40rem)").matches;
  for (const f of FIELDS)
    el(f.id).addEventListener("input", changed);
  el("units").addEventListener("change", () => { convertLengths(); changed(); });
  for (const id of ["mode-angle", "mode-x"])
    el(id).addEventListener("change", changed);
  el("moves").addEventListener("change", showRows);
  el("job").addEventListener("submit", (e) => {
    e.preventDefault();
    showLabels();
    make();
  });
  el("print").addEventListener("click", () => window.print());
  // The printed table is the whole report's: every row, DX and DY too.
  addEventListener("beforeprint", () => {
    if (!table)
      return;
    printing = true;
    putDrawing();
    showRows();
    for (const pre of el("table").querySelectorAll(".rows"))
      fillBlock(pre);
  });
  addEventListener("afterprint", () => { printing = false; showRows(); });
  el("guide").addEventListener("click", openGuide);
  el("guided-close").addEventListener("click", () => closeGuide());
  el("cut-next").addEventListener("click", () => step(1));
  el("cut-prev").addEventListener("click", () => step(-1));
  document.addEventListener("keydown", guideKey);
  document.addEventListener("visibilitychange", stayAwake);
  el("fullscreen").addEventListener("click", () => {
    el("picture").requestFullscreen().catch(() => {});
  });
  keypad();
  watchDrawing();
  for (const e of ["pointerdown", "focus", "click"])
    el("download-svg").addEventListener(e, makeDrawing);
  if ("serviceWorker" in navigator)
    navigator.serviceWorker.register("sw.js").catch(() => {});
}

start();
