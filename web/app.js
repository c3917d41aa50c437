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
// table is one line here (and its key in web/page.cpp): its id (also its
// key in the address), its key in the engine when that is another, its
// label (the name a refusal begins with), what it holds (a length or a
// feed converts with the units, a surface speed too; a count or a spindle
// speed does not; a flag is a box to tick), its hint, the letters that
// give it in a download's name, and whether it waits under More options
// (where a phone keeps the table on its first screen): with the table's
// options, or with the program's, which only the G-code save takes (and
// only its name tells).
const FIELDS = [
  {id: "sphere", label: () => "Sphere diameter", kind: () => "length", hint: () => ""},
  {id: "stock", label: () => "Stock diameter", kind: () => "length", hint: () => "the sphere's", tag: "s"},
  {id: "increment", key: () => xmode() ? "xstep" : "angle", label: () => xmode() ? "X step" : "Angle step",
   kind: () => xmode() ? "length" : "angle",
   hint: () => finishing() ? "not used with a finish" : xmode() ? (units() === "mm" ? "0.5" : "0.02") : "5",
   tag: () => xmode() ? "x" : "a"},
  {id: "nose", label: () => "Nose radius", kind: () => "length", hint: () => "0 (sharp)", tag: "r"},
  {id: "finish", label: () => "Finish", kind: () => "length", hint: () => "none: the step", tag: "f", more: true},
  {id: "maxdepth", label: () => "Largest depth of cut", kind: () => "length", hint: () => "any", tag: "m", more: true},
  {id: "places", label: () => "Places", kind: () => "count", hint: () => "3", tag: "p", more: true},
  {id: "neck", label: () => "Neck diameter", kind: () => "length", hint: () => "none: a half", tag: "n",
   more: true},
  {id: "necklength", label: () => "Neck length", kind: () => "length", hint: () => "sphere / 4",
   tag: "nl", more: true},
  {id: "width", label: () => "Tool width", kind: () => "length", hint: () => "none",
   tag: "w", more: true},
  {id: "allowance", label: () => "Allowance", kind: () => "length", hint: () => metric() ? "0.25" : "0.01",
   tag: "allow", program: true},
  {id: "feed", label: () => "Roughing feed", kind: () => "feed", hint: () => metric() ? "0.15" : "0.006",
   tag: "feed", program: true},
  {id: "finishfeed", label: () => "Finishing feed", kind: () => "feed", hint: () => metric() ? "0.08" : "0.003",
   tag: "ffeed", program: true},
  {id: "rpm", label: () => "Spindle speed", kind: () => "speed", hint: () => "500", tag: "rpm", program: true},
  {id: "css", label: () => "Surface speed", kind: () => "surface", hint: () => "none: rpm",
   tag: "css", program: true},
  {id: "maxrpm", label: () => "Top spindle speed", kind: () => "speed", hint: () => "2000", tag: "max",
   program: true},
  {id: "radiusmode", label: () => "X words as radii (G8)", kind: () => "flag", tag: "g8", program: true},
  {id: "comp", label: () => "Nose compensation by the control (G42)", kind: () => "flag", tag: "g42",
   program: true},
];
const metric = () => units() === "mm";
const UNITS = {length: units, feed: () => units() + "/rev", angle: () => "deg", count: () => "decimals",
               speed: () => "rpm", surface: () => metric() ? "m/min" : "ft/min"};
// What an inch (or a foot a minute) is in millimetres (or metres a
// minute), exactly, by what a field holds; the others do not convert.
const TO_MM = {length: [127n, 5n], feed: [127n, 5n], surface: [381n, 1250n]};
// A field's text, a flag's "1" when it is ticked.
const isflag = (f) => f.kind() === "flag";
const valueOf = (f) => isflag(f) ? (el(f.id).checked ? "1" : "") : el(f.id).value;
function setValue(f, v) {
  if (isflag(f))
    el(f.id).checked = v !== "" && v !== null;
  else
    el(f.id).value = v || "";
}
// A finish chooses the steps: the step typed is kept, and not used.
const finishing = () => el("finish").value.trim() !== "";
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
    const factor = TO_MM[f.kind()];
    if (!factor)
      continue;
    const input = el(f.id);
    const v = exactLength(input.value);
    if (!v)
      continue;
    const [p, q] = v, [a, b] = factor;
    input.value = to === "mm" ? decimalText([p * a, q * b], 5) : decimalText([p * b, q * a], 5);
  }
  shownunits = to;
}

// ---- The form

function makeFields() {
  const before = el("more"), more = el("more-fields"), program = el("program-fields");
  for (const f of FIELDS) {
    const div = document.createElement("div");
    if (isflag(f)) {
      div.className = "field flag";
      div.innerHTML = `<label class="choice"><input type="checkbox" id="${f.id}">` +
        `<span id="${f.id}-label"></span></label>`;
    } else {
      div.className = "field text";
      const mode = f.kind() === "count" ? "numeric" : "decimal";
      div.innerHTML = `<label for="${f.id}" id="${f.id}-label"></label>` +
        `<input id="${f.id}" type="text" inputmode="${mode}" spellcheck="false" aria-describedby="${f.id}-msg">` +
        `<span class="msg" id="${f.id}-msg"></span>`;
    }
    if (f.program)
      program.appendChild(div);
    else if (f.more)
      more.appendChild(div);
    else
      before.parentNode.insertBefore(div, before);
  }
}

// More options open when one of them is given, or refused.
function showMore() {
  if (FIELDS.some((f) => (f.more || f.program) && (valueOf(f) !== "" || el(f.id).getAttribute("aria-invalid"))))
    el("more").open = true;
}

function showLabels() {
  for (const f of FIELDS) {
    const label = el(f.id + "-label"), input = el(f.id);
    const text = isflag(f) ? f.label() : `${f.label()} (${UNITS[f.kind()]()})`;
    if (label.textContent !== text)
      label.textContent = text;
    if (!isflag(f) && input.placeholder !== f.hint())
      input.placeholder = f.hint();
  }
  el("increment").disabled = finishing();
}

function clearMessages() {
  for (const f of FIELDS) {
    if (!isflag(f))
      el(f.id + "-msg").textContent = "";
    el(f.id).removeAttribute("aria-invalid");
  }
  el("error").textContent = el("gcode-why").textContent = "";
}

// The field a message is about: the one whose name begins it.
function fieldOf(message, fields = FIELDS) {
  return fields.find((f) => !isflag(f) && (message.startsWith(f.label() + ":") || message.startsWith(f.label() + " ")));
}

// One message for each refusal: beside its field when it names one, above
// the table otherwise (or, for the program alone, beside its save).
function showRefusal(message, program = false) {
  const f = fieldOf(message, program ? FIELDS.filter((f) => f.program) : FIELDS);
  if (program && !f) {
    el("gcode-why").textContent = "G-code: " + message;
  } else if (f) {
    // The text quoted as it was typed, with its comma.
    const typed = el(f.id).value.trim(), read = engineText(typed);
    if (typed !== read)
      message = message.replace(`'${read}'`, `'${typed}'`);
    el(f.id + "-msg").textContent = message;
    el(f.id).setAttribute("aria-invalid", "true");
    showMore();
  } else {
    el("error").textContent = message;
  }
}

// An empty increment is the mode's default, as its hint shows: 5 degrees
// (the engine's own), or an X step of 0.02 in (0.5 mm); with a finish
// there is none.
function texts() {
  const t = {};
  for (const f of FIELDS)
    t[f.id] = engineText(valueOf(f).trim());
  if (finishing())
    t.increment = "";
  else if (!t.increment && xmode())
    t.increment = units() === "mm" ? "0.5" : "0.02";
  return t;
}

// ---- The job in the address and in storage

const STORE = "sphturn.job", PLACE = "sphturn.place";

// The job's query; the table's alone, without the program's options,
// for the guided view's place, which a changed feed does not move.
function jobQuery(program = true) {
  const q = new URLSearchParams();
  for (const f of FIELDS)
    if (valueOf(f) !== "" && (program || !f.program))
      q.set(f.id, valueOf(f));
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
    setValue(f, q.get(f.id));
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

// A download's name from the job: sphere-30mm-a5.txt,
// sphere-1.25in-x0.02.txt, sphere-1in-f0.001-p4.txt, sphere-1in-a5-n0.5;
// a nose of 0 and a step a finish replaces are left out. The program's
// options name the program alone: sphere-1in-a5-n0.5-allow0.02-g8.ngc.
function jobName(t, program = false) {
  const n = (text) => {
    const v = exactLength(text);
    return v ? decimalText(v, 4).replace(",", ".") : text.replace(/[^0-9A-Za-z.]+/g, "_");
  };
  let s = "sphere-" + n(t.sphere) + units();
  const given = {...t, increment: finishing() ? "" : t.increment || "5"};
  if (t.nose && exactLength(t.nose) && exactLength(t.nose)[0] === 0n)
    given.nose = "";
  for (const f of FIELDS)
    if (f.tag && given[f.id] && (program || !f.program))
      s += "-" + (typeof f.tag === "function" ? f.tag() : f.tag) + (isflag(f) ? "" : n(given[f.id]));
  return s;
}

const ROWS_PER_BLOCK = 200;
let blocks = null;      // IntersectionObserver filling the blocks near the screen

// The CSV's rows, its lines below its job's lines and its header, each
// read when it is shown.
function csvLines(csv) {
  const lines = csv.split(/\r?\n/);
  let from = 0;
  while (from < lines.length && lines[from].startsWith("#"))
    ++from;
  return lines.slice(from + 1, lines[lines.length - 1] === "" ? -1 : lines.length);
}

// Row i as the report numbers it, [N, XF, DX, YF, DY, WD]: a pass before
// its cut's own row as the cut and pass, 5.1.
function cutRow(i) {
  const [N, PASS, XF, DX, YF, DY, WD] = table.cuts[i].split(",");
  const next = table.cuts[i + 1];
  const own = next === undefined || !next.startsWith(N + ",");
  return [own ? N : N + "." + PASS, XF, DX, YF, DY, WD];
}

// Each column's width as the report's column titles give it.
function columnWidths(report) {
  const top = new TextDecoder().decode(report.subarray(0, 4096));
  const m = top.match(/\n( *N)( +XF)( +DX)( +YF)( +DY)( +WD)\r?\n/);
  return m ? m.slice(1).map((t) => t.length) : [3, 9, 9, 9, 9, 9];
}

// A row as the report has it, or without DX and DY.
function rowText(row, moves) {
  const w = table.widths, cols = moves ? [0, 1, 2, 3, 4, 5] : [0, 1, 3, 5];
  return cols.map((i) => row[i].padStart(w[i])).join("");
}

let printing = false;

function fillBlock(pre) {
  const from = +pre.dataset.from, to = +pre.dataset.to, moves = printing || el("moves").checked;
  const lines = [];
  for (let i = from; i < to; ++i)
    lines.push(rowText(cutRow(i), moves));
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
  head.textContent = rowText(["N", "XF", "DX", "YF", "DY", "WD"], moves);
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

// What the page offers to save, one line each: its link's id and text,
// its name's ending and type, and its bytes (the report and the CSV made
// with the table; the others when first wanted, as the link is about to
// be followed). The G-code is plain text (an RS274/NGC program has no
// type of its own), so a phone shows it and a control reads it as .ngc.
const SAVES = [
  {id: "download", text: "Report", ext: "txt", type: "text/plain", bytes: () => table.report},
  {id: "download-csv", text: "CSV", ext: "csv", type: "text/csv", bytes: () => table.csv},
  {id: "download-svg", text: "SVG", ext: "svg", type: "image/svg+xml", later: true,
   bytes: () => engine.drawing(2)},
  {id: "download-pdf", text: "PDF", ext: "pdf", type: "application/pdf", later: true,
   bytes: () => engine.pdf()},
  {id: "download-ngc", text: "G-code", ext: "ngc", type: "text/plain", later: true, program: true,
   bytes: () => engine.gcode()},
];

function makeSaves() {
  const box = document.querySelector(".saves");
  for (const d of SAVES) {
    const a = document.createElement("a");
    a.id = d.id;
    a.className = "button";
    a.textContent = d.text;
    a.setAttribute("aria-disabled", "true");
    a.setAttribute("aria-describedby", d.program ? "save-label gcode-why" : "save-label");
    box.appendChild(a);
    if (d.later)
      for (const e of ["pointerdown", "focus", "click"])
        a.addEventListener(e, () => makeSave(d));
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

// A save's bytes as a link, given back with the table; none when they
// cannot be made.
function makeSave(d) {
  if (!table || table.saved[d.id])
    return;
  const data = d.bytes();
  table.saved[d.id] = true;
  if (!data.length) {
    setLink(d.id, null);
    if (d.program)
      showRefusal(engine.programMessage(), true);
    return;
  }
  const u = URL.createObjectURL(new Blob([data], {type: d.type}));
  table.urls.push(u);
  setLink(d.id, u, saveName(d));
}

function saveName(d) {
  return (d.program ? table.programName : table.name) + "." + d.ext;
}

// Every save offered: those made later stand ready, their link a place
// in the page until their bytes are made.
function offerSaves() {
  for (const d of SAVES) {
    if (!d.later) {
      makeSave(d);
      continue;
    }
    // A program its options refuse is not offered, and the page says why.
    if (d.program && table.programWhy) {
      setLink(d.id, null);
      showRefusal(table.programWhy, true);
      continue;
    }
    const a = el(d.id);
    a.removeAttribute("aria-disabled");
    a.href = "#picture-box";
    a.download = saveName(d);
  }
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
  for (const d of SAVES)
    setLink(d.id, null);
  el("print").disabled = el("guide").disabled = true;
  closeGuide(false);
}

// The report's text above its column heads: the job's lines, and the
// legend of the columns.
function showHead(bytes) {
  const top = new TextDecoder().decode(bytes.subarray(0, 4096)).replace(/\r\n/g, "\n");
  const end = top.indexOf("\nN = ");
  const cols = top.search(/\n\n *N +XF /);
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
  if (!engine.make(t)) {
    refuse(engine.message());
    return;
  }
  dropTable();
  const report = engine.report();
  const csv = engine.csv();
  lastrows = engine.rows();
  table = {report, csv, cuts: csvLines(csv), widths: columnWidths(report), name: jobName(t),
           programName: jobName(t, true), programWhy: engine.programMessage(), urls: [], saved: {}};
  el("result").style.minHeight = "";
  showHead(report);
  showRows();
  offerSaves();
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

// The drawing on the screen is made when its place comes near the screen
// (on a phone, below the table, it costs nothing while a job is typed),
// in the layout for the screen; the printed page's, as it is printed.
let drawn = true;

function dropDrawing() {
  drawn = true;
  el("picture").textContent = "";
  el("fullscreen").disabled = true;
}

function showDrawing() {
  drawn = false;
  if (near)
    putDrawing();
}

let near = false;

function putDrawing(layout = 0) {
  if (drawn && !layout)
    return;
  drawn = true;
  const picture = el("picture");
  picture.innerHTML = (table ? engine.drawing(layout) : "").replace(/^<\?xml[^>]*>\s*/, "");
  const root = picture.querySelector("svg");
  if (!root)
    return;
  root.id = "drawing";
  root.removeAttribute("width");
  root.removeAttribute("height");
  root.setAttribute("role", "img");
  root.setAttribute("aria-label", "The steps the cuts leave");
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
    localStorage.setItem(PLACE, JSON.stringify({job: jobQuery(false), cut, open: guideOpen()}));
  } catch (e) { /* not kept */ }
}

function restorePlace() {
  let place = null;
  try {
    place = JSON.parse(localStorage.getItem(PLACE) || "null");
  } catch (e) { /* none */ }
  if (!place || place.job !== jobQuery(false)) {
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
  const [N, XF, DX, YF, DY, WD] = cutRow(cut);
  el("cut-n").textContent = N;
  el("cut-of").textContent = `of ${cutRow(table.cuts.length - 1)[0]}, ${units()}`;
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
    typing = f && (f.kind() === "length" || f.kind() === "feed") ? e.target : null;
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
  const give = (key, name, text) => {
    const p = cstrings(m, [key, name, text]);
    if (!m._sphfield(p[0], p[1], p[2]))
      console.error("the engine has no field " + key);
    for (const q of p)
      m._free(q);
  };
  engine = {
    // The texts t, by the fields' ids, each under its engine's key.
    make(t) {
      m._sphclear();
      for (const f of FIELDS)
        give(f.key ? f.key() : f.id, f.label(), t[f.id]);
      give("units", "Units", units());
      return m._sphmake() !== 0;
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
    drawing(layout) { return m.UTF8ToString(m._sphdrawing(layout)); },
    pdf() {
      const p = m._sphpdf(), n = m._sphpdflength();
      return m.HEAPU8.slice(p, p + n);
    },
    rows() { return m._sphrows(); },
    gcode() {
      const p = m._sphgcode(), n = m._sphgcodelength();
      return m.HEAPU8.slice(p, p + n);
    },
    programMessage() { return m.UTF8ToString(m._sphprogrammessage()); },
  };
  el("loading").textContent = "";
  make();
  // When the first table's frame is on the screen, for bench/web_bench.py.
  requestAnimationFrame(() => setTimeout(() => performance.mark("sphturn:first-frame"), 0));
}

window.Module = {onRuntimeInitialized: () => ready()};

function start() {
  makeFields();
  makeSaves();
  restoreJob();
  showMore();
  showLabels();
  el("moves").checked = matchMedia("(min-width: 40rem)").matches;
  for (const f of FIELDS)
    el(f.id).addEventListener(isflag(f) ? "change" : "input", changed);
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
    putDrawing(1);
    showRows();
    for (const pre of el("table").querySelectorAll(".rows"))
      fillBlock(pre);
  });
  addEventListener("afterprint", () => {
    printing = false;
    showRows();
    // The screen's drawing back, when its place is near.
    if (table) {
      el("picture").textContent = "";
      showDrawing();
    }
  });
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
  if ("serviceWorker" in navigator)
    navigator.serviceWorker.register("sw.js").catch(() => {});
}

start();
