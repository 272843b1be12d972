// The page around the editor: it starts the WebAssembly program, answers its
// calls (the object `q4page` below), paints what it presents, and carries the
// user's files in and out. Nothing is sent anywhere: the saved game stays in
// this page.
//
// The test hook, window.q4edit.test:
//   screen()      -> {rows: 25 strings of 80 characters (code page 437 shown as
//                    Unicode), bytes: 25 arrays of 80 code page 437 bytes,
//                    attrs: 25 arrays of 80 attributes, cursor: {row, col,
//                    visible}} of the screen last presented (rows and columns
//                    from 1), the same screen that is painted
//   idle()        -> Promise, resolved once the program has presented and
//                    waits for input with none queued
//   openBytes(name, Uint8Array) -> Promise: opens the bytes as if the user had
//                    picked a file of that name (resolved when idle again)
//   useDirectory(FileSystemDirectoryHandle) -> Promise: as if the user had
//                    picked this folder
//   downloads()   -> [{name, bytes: Uint8Array}] offered for download so far
//   memory()      -> {wasmBytes: the WebAssembly memory's size, jsHeapBytes:
//                    the JavaScript heap in use where the browser tells, else null}
// The element that takes the focus and the keys is #screen; the file input
// is #open-file.

import { EventQueue } from './event_queue.js';
import { PickedFolders, nodeAt } from './folders.js';
import { attachInput } from './input.js';
import { ScreenPainter, glyphsOfPsf, COLS, ROWS, WIDTH, HEIGHT } from './screen.js';

// Where the files given one by one live in the program's file system.
const GIVEN_FOLDER = '/Spiele';
// Room for a key's name and for its place, handed to the program.
const KEY_TEXT_SIZE = 64;

const $ = (id) => document.getElementById(id);
const canvas = $('screen');

let screen = null; // the ScreenPainter
let module = null; // the running program
let wasmBinary = null; // kept, so a restart needs no request
let unicodeOf = null; // code page 437 -> Unicode, from the program's table
let keyText = 0; // the program's memory for a key's name and place
let unsaved = false;
let ended = false;
const downloads = [];
const queue = new EventQueue();
const folders = new PickedFolders(() => module.FS);

function say(text) {
  $('notice').textContent = text;
}

// ----- what the program calls (Module.q4page) --------------------------------
const q4page = {
  present(cells, row, col, visible) {
    screen.update(cells, row, col, visible);
  },
  nextEvent: () => queue.nextEvent(),
  inputPending: () => queue.inputPending(),
  setAtMenuBar: (at) => queue.setAtMenuBar(at),
  takeOpenRequest() {
    const path = queue.takeOpenRequest();
    if (path !== null) say('');
    return path;
  },
  setGreyPalette(on) {
    screen.setGrey(on);
  },
  bell,
  setUnsaved(on) {
    unsaved = on;
  },
  ended() {
    showEnded('q4edit wurde beendet.');
  },
  // A save has written `ranges` ([offset, length, ...]) into the file's copy:
  // into the picked folder's file they go; a file given on its own is offered
  // as a download under its name. 0, or why it failed.
  async fileFlushed(path, ranges) {
    if (folders.find(path)) return folders.writeBack(path, ranges);
    offerDownload(baseName(path), module.FS.readFile(path));
    return 0;
  },
  savedUnchanged(path) {
    if (!folders.find(path)) offerDownload(baseName(path), module.FS.readFile(path));
  },
  writePermission: (path, ask) => folders.writePermission(path, ask),
  beginSave: (path) => folders.beginSave(path),
  endSave: () => folders.endSave(),
  refreshFile: (path) => folders.refreshFile(path),
  mirrorDirectory: (directory) => folders.mirrorDirectory(directory),
  mirrorEntry: (path) => folders.mirrorEntry(path),
};

// "Beenden", or the program stopped by a fault of its own: the page says so
// and offers a fresh start.
function showEnded(text) {
  ended = true;
  unsaved = false;
  screen.clear(); // as the terminal is left clean: no last menu behind the notice
  $('ended-text').textContent = text;
  $('ended').hidden = false;
  $('restart').focus();
  queue.end();
}

let audio = null;
function bell() {
  try {
    audio = audio || new AudioContext();
    const tone = audio.createOscillator();
    const gain = audio.createGain();
    tone.frequency.value = 880;
    gain.gain.value = 0.05;
    tone.connect(gain).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.06);
  } catch (e) {
    // no sound here: the refused key simply does nothing
  }
}

function keyCode(key, code, modifiers) {
  if (!module) return 0;
  if (!keyText) keyText = module._malloc(2 * KEY_TEXT_SIZE);
  module.stringToUTF8(key, keyText, KEY_TEXT_SIZE);
  module.stringToUTF8(code, keyText + KEY_TEXT_SIZE, KEY_TEXT_SIZE);
  return module._q4_browser_key(keyText, keyText + KEY_TEXT_SIZE, modifiers);
}

// ----- the screen as text ------------------------------------------------------
// Before the program has presented anything: a blank screen.
function screenText() {
  const rows = [];
  const bytes = [];
  const attrs = [];
  for (let r = 0; r < ROWS; ++r) {
    const start = r * COLS;
    const rowBytes = screen
      ? Array.from(screen.bytes.subarray(start, start + COLS)) : new Array(COLS).fill(0x20);
    bytes.push(rowBytes);
    attrs.push(screen
      ? Array.from(screen.attrs.subarray(start, start + COLS)) : new Array(COLS).fill(0x07));
    rows.push(String.fromCodePoint(...rowBytes.map((b) => (unicodeOf ? unicodeOf[b] : b))));
  }
  const cursor = screen ? { ...screen.cursor } : { row: 1, col: 1, visible: false };
  return { rows, bytes, attrs, cursor };
}

// The rows for assistive technology; the status line and what has the
// focus are announced.
function mirrorText(painter, changed) {
  if (!unicodeOf) return;
  const { rows } = screenText();
  $('screen-rows').textContent = rows.slice(0, ROWS - 1).map((r) => r.trimEnd()).join('\n');
  const status = rows[ROWS - 1].trim();
  if ($('status-line').textContent !== status) $('status-line').textContent = status;
  const focus = changed ? focusText(rows, changed) : '';
  if ($('focus-line').textContent !== focus) $('focus-line').textContent = focus;
}

// Frame and shadow characters say nothing to a listener.
const FRAME_CHARS = /[\u2500-\u259f]+/g;
const FRAME_CHAR = /[\u2500-\u259f]/;

// What has the focus: the row of the cursor in a field; else, when a menu
// or list opens or its highlight moves, the highlighted entry: of the
// letters that changed, the run of cells on the background that is rarest
// on the screen (frames and shadows are never an entry).
function focusText(rows, changed) {
  const clean = (text) => text.replace(FRAME_CHARS, ' ').replace(/\s+/g, ' ').trim();
  if (screen.cursor.visible) return clean(rows[screen.cursor.row - 1]);
  const background = (index) => screen.attrs[index] >> 4;
  const changedRows = new Set([...changed].map((index) => (index / COLS) | 0));
  changedRows.delete(ROWS - 1);
  // The menu bar is drawn again with every pull-down and dialog: below it
  // is where the focus went.
  if (changedRows.size > 1) changedRows.delete(0);
  if (changedRows.size === 0) return '';
  const uses = new Map();
  for (let i = 0; i < COLS * (ROWS - 1); ++i) uses.set(background(i), (uses.get(background(i)) || 0) + 1);
  let best = null;
  for (const index of changed) {
    const row = (index / COLS) | 0;
    const char = rows[row][index - row * COLS];
    if (!changedRows.has(row) || char === ' ' || FRAME_CHAR.test(char)) continue;
    const count = uses.get(background(index));
    if (!best || count < best.count) best = { index, count };
  }
  if (!best) return '';
  const row = (best.index / COLS) | 0;
  const bg = background(best.index);
  let from = best.index;
  let to = best.index;
  while (from > row * COLS && background(from - 1) === bg) --from;
  while (to < row * COLS + COLS - 1 && background(to + 1) === bg) ++to;
  return clean(rows[row].slice(from - row * COLS, to - row * COLS + 1));
}

// ----- files -------------------------------------------------------------------
function baseName(name) {
  const base = String(name).split(/[\\/]/).pop();
  return base && base !== '.' && base !== '..' ? base : 'SPIEL.SAV';
}

// Each given file keeps a path of its own: a second file of the same name
// must not replace the bytes of a game that is open (and perhaps edited).
function givenPath(FS, name) {
  for (let n = 1; ; ++n) {
    const folder = n === 1 ? GIVEN_FOLDER : `${GIVEN_FOLDER}/${n}`;
    const node = nodeAt(FS, folder);
    if ((node && !FS.isDir(node.mode)) || nodeAt(FS, `${folder}/${name}`)) continue;
    FS.mkdirTree(folder);
    return `${folder}/${name}`;
  }
}

async function running() {
  if (!module) await loaded;
  if (ended) await start(); // a file given after "Beenden" starts the editor again
}

// The bytes become a file of the program's file system, which opens it as
// "Datei / Öffnen" would (same checks, same message when refused).
async function openBytes(name, bytes) {
  await running();
  const path = givenPath(module.FS, baseName(name));
  module.FS.writeFile(path, bytes);
  if (!queue.requestOpen(path)) say('Die Datei wird geöffnet, sobald der Dialog geschlossen ist.');
  return queue.idle();
}

// Why the browser could not read a given file, in the player's words.
function readFailure(error) {
  switch (error && error.name) {
    case 'NotFoundError':
      return 'nicht mehr vorhanden';
    case 'NotReadableError':
    case 'SecurityError':
      return 'vom Browser nicht lesbar (verschoben, geändert oder ohne Leserecht?)';
    case 'RangeError':
    case 'NotSupportedError':
      return 'zu groß für den Speicher des Browsers';
    default:
      return 'vom Browser nicht lesbar';
  }
}

async function openFile(file) {
  let bytes;
  try {
    bytes = new Uint8Array(await file.arrayBuffer());
  } catch (e) {
    // too large for the page's memory, or gone meanwhile: the loader never sees it
    console.error(e);
    say(`Die Datei „${file.name}“ kann nicht geöffnet werden: ${readFailure(e)}.`);
    return;
  }
  await openBytes(file.name, bytes);
}

// The folder's saved games are listed by the DOS file dialog, and saving
// writes into its files.
async function useDirectory(handle) {
  await running();
  const folder = folders.add(handle);
  folders.mount(module.FS, folder);
  await folders.mirrorDirectory(folder.path);
  say(`Ordner „${handle.name || folder.path}“: „Datei / Öffnen“ zeigt seine Spielstände.`);
  return queue.idle();
}

function offerDownload(name, bytes) {
  const copy = new Uint8Array(bytes);
  downloads.push({ name, bytes: copy });
  const url = URL.createObjectURL(new Blob([copy], { type: 'application/octet-stream' }));
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(url), 60000);
  say(`„${name}“ wurde zum Herunterladen angeboten.`);
}

// ----- the page's own controls -------------------------------------------------
$('open-file').addEventListener('change', async (event) => {
  const file = event.target.files[0];
  event.target.value = '';
  if (file) await openFile(file);
  canvas.focus();
});

if ('showDirectoryPicker' in window) {
  const folderButton = $('pick-folder');
  folderButton.hidden = false;
  folderButton.addEventListener('click', async () => {
    try {
      await useDirectory(await window.showDirectoryPicker({ mode: 'readwrite' }));
    } catch (e) {
      if (e.name !== 'AbortError') say(`Der Ordner kann nicht benutzt werden: ${e.message}`);
    }
    canvas.focus();
  });
}

// A click anywhere but on the page's own controls gives the screen the
// focus back, so the keys never go to the browser unexpectedly.
document.addEventListener('mousedown', (event) => {
  if (event.target === canvas || event.target.closest('button, label, input, a')) return;
  event.preventDefault();
  canvas.focus();
});

// A file dropped anywhere on the page is the editor's, never the browser's
// (which would open or download it instead).
document.addEventListener('dragover', (event) => {
  event.preventDefault();
  event.dataTransfer.dropEffect = 'copy';
});
document.addEventListener('drop', async (event) => {
  event.preventDefault();
  canvas.focus();
  // The dropped items are readable only during the event itself.
  const item = event.dataTransfer.items && event.dataTransfer.items[0];
  const handle = item && item.getAsFileSystemHandle ? item.getAsFileSystemHandle() : null;
  const file = event.dataTransfer.files[0];
  try {
    const picked = handle ? await handle : null;
    if (picked && picked.kind === 'directory') await useDirectory(picked);
    else if (file) await openFile(file);
  } catch (e) {
    console.error(e);
    say(`Das Abgelegte kann nicht geöffnet werden: ${readFailure(e)}.`);
  }
});

window.addEventListener('beforeunload', (event) => {
  if (!unsaved) return;
  event.preventDefault();
  event.returnValue = ''; // the browser asks in its own words
});

// The screen fills the room below the bar, keeping its proportions, in whole
// device pixels; again when the window's size or its pixel density changes
// (another monitor, the browser's zoom).
function fitScreen() {
  if (!screen) return;
  const frame = $('frame');
  const box = frame.parentElement.getBoundingClientRect();
  const ratio = WIDTH / HEIGHT;
  const dpr = window.devicePixelRatio || 1;
  const width = Math.max(1, Math.floor(Math.min(box.width, box.height * ratio) * dpr));
  const height = Math.max(1, Math.floor(width / ratio));
  frame.style.width = `${width / dpr}px`;
  frame.style.height = `${height / dpr}px`;
  screen.resize(width, height);
}
window.addEventListener('resize', fitScreen);

let fittedRatio = 0;

function fitScreenToRatio() {
  if (window.devicePixelRatio === fittedRatio) return;
  fittedRatio = window.devicePixelRatio;
  fitScreen();
}

function watchPixelDensity() {
  const query = window.matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`);
  query.addEventListener('change', () => {
    fitScreenToRatio();
    watchPixelDensity();
  }, { once: true });
}

// Chromium changes the ratio without any event when it emulates another
// screen: one look per frame catches that too (a frame is not painted for it).
function checkPixelDensityEachFrame() {
  fitScreenToRatio();
  window.requestAnimationFrame(checkPixelDensityEachFrame);
}

// ----- starting the program ----------------------------------------------------
async function start() {
  ended = false;
  unsaved = false;
  keyText = 0;
  queue.reset();
  $('ended').hidden = true;
  screen.clear();
  screen.setGrey(false); // a fresh program: the normal palette until its first "Öffnen"
  const config = {
    q4page,
    wasmBinary,
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
    onAbort: (what) => showEnded(`q4edit ist mit einem Fehler stehen geblieben (${what}); ` +
      'nicht Gespeichertes ist verloren.'),
  };
  // "Datei / Öffnen" starts in the folder of the given files, or in the
  // picked folder: never among the module's own folders (/dev, /proc).
  config.preRun = [() => {
    config.FS.mkdirTree(GIVEN_FOLDER);
    config.FS.chdir(GIVEN_FOLDER);
    folders.mountAll(config.FS);
  }];
  // Before main runs: the program calls back into this page at once.
  config.onRuntimeInitialized = () => {
    module = config;
    unicodeOf = Array.from({ length: 256 }, (_, c) => module._q4_cp437_to_unicode(c));
  };
  await createQ4edit(config);
  canvas.focus();
}

$('restart').addEventListener('click', () => {
  start().catch(failed);
});

// Why the page cannot start, in the player's words (the details go to the
// browser's console).
class StartFailure extends Error {}

function failed(error) {
  console.error(error);
  const why = error instanceof StartFailure ? error.message
    : 'ein unerwarteter Fehler (Einzelheiten in der Konsole des Browsers)';
  say(`q4edit kann nicht starten: ${why}. Bitte die Seite neu laden.`);
  const loading = $('loading');
  if (loading) loading.remove(); // its hint is for pages whose scripts never run
}

async function fetchPart(name) {
  let response;
  try {
    response = await fetch(name);
  } catch (e) {
    throw new StartFailure(`${name} ließ sich nicht laden (keine Verbindung zum Server?)`);
  }
  if (!response.ok) throw new StartFailure(`${name} fehlt auf dem Server (HTTP ${response.status})`);
  return response.arrayBuffer();
}

async function load() {
  if (typeof createQ4edit !== 'function') {
    throw new StartFailure('q4edit.js fehlt auf dem Server oder ist beschädigt');
  }
  const [font, wasm] = await Promise.all([fetchPart('vga8x16.psf'), fetchPart('q4edit.wasm')]);
  if (!WebAssembly.validate(wasm)) {
    throw new StartFailure('q4edit.wasm ist unvollständig oder beschädigt');
  }
  wasmBinary = wasm;
  let glyphs;
  try {
    glyphs = glyphsOfPsf(font);
  } catch (e) {
    throw new StartFailure(`vga8x16.psf ist beschädigt (${e.message})`);
  }
  screen = new ScreenPainter(canvas, $('cursor'), glyphs);
  screen.onPaint(mirrorText);
  fitScreenToRatio();
  watchPixelDensity();
  checkPixelDensityEachFrame();
  attachInput(canvas, { queue, keyCode, cellAt: (x, y) => screen.cellAt(x, y), screenText });
  await start();
  $('loading').remove();
  mirrorText();
}

window.q4edit = {
  test: {
    screen: screenText,
    idle: () => queue.idle(),
    openBytes,
    useDirectory,
    downloads: () => downloads.map((d) => ({ name: d.name, bytes: new Uint8Array(d.bytes) })),
    memory: () => ({
      wasmBytes: module ? module.HEAP8.buffer.byteLength : 0,
      jsHeapBytes: performance.memory ? performance.memory.usedJSHeapSize : null,
    }),
  },
};

const loaded = load().catch(failed);
