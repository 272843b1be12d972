'use strict';
// The page around the editor: it starts the WebAssembly program, hands it the
// keyboard, mouse and clipboard, paints what it presents, and carries the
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

(() => {
  // Where the files live in the program's file system: the files given one
  // by one, and each picked folder under its own name.
  const GIVEN_FOLDER = '/Spiele';

  // Event types and mouse numbers as the program reads them (page_terminal.cpp).
  const EVENT = { key: 1, mouse: 2, paste: 3, open: 4 };
  const BUTTON = { left: 0, middle: 1, right: 2, wheelUp: 3, wheelDown: 4 };
  const ACTION = { press: 0, release: 1, doubleClick: 2 };
  // Why a file of a picked folder cannot be read or written (page_system_calls.cpp).
  const FAILED = { permission: 1, noSpace: 2, gone: 3, other: 4 };
  // A folder's listing is read again after this many milliseconds at most:
  // the file dialog asks many questions in a row.
  const LISTING_FRESH_MS = 1000;
  // Pixels of wheel movement that make one step of a list.
  const WHEEL_STEP = 40;

  const $ = (id) => document.getElementById(id);
  const canvas = $('screen');
  const notice = $('notice');

  let screen = null; // Q4Screen.Screen
  let module = null; // the running program
  let wasmBinary = null; // kept, so a restart needs no request
  let unicodeOf = null; // code page 437 -> Unicode, from the program's table
  let unsaved = false;
  let ended = false;
  const downloads = [];
  const folders = []; // {path, handle}: the picked folders, as the program sees them

  // ----- the event queue the program waits on ------------------------------
  const queue = [];
  let waiter = null; // resolves the program's wait
  let waiting = false; // the program waits and nothing is queued
  let idleWaiters = [];
  let atMenuBar = false;
  let openRequest = null;

  function deliverable() {
    if (queue.length) return queue.shift();
    if (openRequest !== null && atMenuBar) return { type: EVENT.open };
    return null;
  }

  function wake() {
    if (!waiter) return;
    const event = deliverable();
    if (!event) return;
    const resolve = waiter;
    waiter = null;
    waiting = false;
    resolve(event);
  }

  function post(event) {
    if (ended) return;
    queue.push(event);
    wake();
  }

  function settleIdle() {
    if (!(waiting || ended)) return;
    const resolvers = idleWaiters;
    idleWaiters = [];
    for (const resolve of resolvers) resolve();
  }

  function idle() {
    return new Promise((resolve) => {
      idleWaiters.push(resolve);
      settleIdle();
    });
  }

  // ----- what the program calls (Module.q4page) ------------------------------
  const q4page = {
    present(cells, row, col, visible) {
      screen.update(cells, row, col, visible);
    },
    nextEvent() {
      const event = deliverable();
      if (event) return Promise.resolve(event);
      return new Promise((resolve) => {
        waiter = resolve;
        waiting = true;
        settleIdle();
      });
    },
    inputPending() {
      return queue.length > 0 || (openRequest !== null && atMenuBar);
    },
    setGreyPalette(on) {
      screen.setGrey(on);
    },
    bell,
    setUnsaved(on) {
      unsaved = on;
    },
    setAtMenuBar(at) {
      atMenuBar = at;
      wake();
    },
    takeOpenRequest() {
      const path = openRequest;
      if (path !== null) say('');
      openRequest = null;
      return path;
    },
    ended() {
      ended = true;
      unsaved = false;
      showEnded();
      settleIdle();
    },
    fileFlushed,
    writePermission,
    mirrorEntry,
    savedUnchanged(path) {
      if (!inFolder(path)) offerDownload(baseName(path), module.FS.readFile(path));
    },
    refreshFile,
    mirrorDirectory,
  };

  // ----- the bell ------------------------------------------------------------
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

  // ----- keyboard, mouse, clipboard ------------------------------------------
  let keyText = 0; // memory for the key's name and place handed to the program
  const KEY_TEXT_SIZE = 64;

  function keyCodeOf(event) {
    if (!module || event.isComposing) return 0;
    const modifiers =
      (event.shiftKey ? 1 : 0) |
      (event.ctrlKey ? 2 : 0) |
      (event.altKey ? 4 : 0) |
      (event.getModifierState && event.getModifierState('AltGraph') ? 8 : 0);
    if (!keyText) keyText = module._malloc(2 * KEY_TEXT_SIZE);
    module.stringToUTF8(event.key, keyText, KEY_TEXT_SIZE);
    module.stringToUTF8(event.code || '', keyText + KEY_TEXT_SIZE, KEY_TEXT_SIZE);
    return module._q4_browser_key(keyText, keyText + KEY_TEXT_SIZE, modifiers);
  }

  canvas.addEventListener('keydown', (event) => {
    const code = keyCodeOf(event);
    if (!code) return; // the browser's (Ctrl+C, Ctrl+V, Ctrl+Tab, ...)
    event.preventDefault(); // F10, Alt+letter, Tab, Backspace: the program's
    post({ type: EVENT.key, key: code });
  });
  // Alt alone would move the focus to the browser's menu in some browsers.
  canvas.addEventListener('keyup', (event) => {
    if (event.key === 'Alt' || event.key === 'F10') event.preventDefault();
  });

  let lastPress = null;
  canvas.addEventListener('mousedown', (event) => {
    canvas.focus();
    const button = [BUTTON.left, BUTTON.middle, BUTTON.right][event.button];
    if (button === undefined) return;
    event.preventDefault();
    const cell = screen.cellAt(event.clientX, event.clientY);
    lastPress = { ...cell, button, detail: event.detail };
    post({ type: EVENT.mouse, ...cell, button, action: ACTION.press });
  });
  canvas.addEventListener('mouseup', (event) => {
    const button = [BUTTON.left, BUTTON.middle, BUTTON.right][event.button];
    if (button === undefined) return;
    const cell = screen.cellAt(event.clientX, event.clientY);
    post({ type: EVENT.mouse, ...cell, button, action: ACTION.release });
    // The second click of a pair on the same cell is a double click; a
    // third starts afresh, as in the terminal.
    const press = lastPress;
    if (press && press.button === button && press.row === cell.row && press.col === cell.col &&
        press.detail % 2 === 0) {
      post({ type: EVENT.mouse, ...cell, button, action: ACTION.doubleClick });
    }
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  let wheelTravel = 0;
  canvas.addEventListener('wheel', (event) => {
    event.preventDefault();
    const pixels = event.deltaMode === 0 ? event.deltaY : event.deltaY * WHEEL_STEP;
    wheelTravel += pixels;
    const cell = screen.cellAt(event.clientX, event.clientY);
    while (Math.abs(wheelTravel) >= WHEEL_STEP) {
      const up = wheelTravel < 0;
      wheelTravel += up ? WHEEL_STEP : -WHEEL_STEP;
      post({ type: EVENT.mouse, ...cell, button: up ? BUTTON.wheelUp : BUTTON.wheelDown,
        action: ACTION.press });
    }
  }, { passive: false });

  // Pasting gives the focused field the text; it is never read as keys.
  document.addEventListener('paste', (event) => {
    if (document.activeElement !== canvas) return;
    event.preventDefault();
    const text = event.clipboardData.getData('text/plain');
    if (text) post({ type: EVENT.paste, text });
  });
  // Copying takes the screen's text, as a DOS screen print would.
  document.addEventListener('copy', (event) => {
    if (document.activeElement !== canvas) return;
    event.preventDefault();
    event.clipboardData.setData('text/plain', screenText().rows.join('\n'));
  });

  // ----- the screen as text ----------------------------------------------------
  function screenText() {
    const rows = [];
    const bytes = [];
    const attrs = [];
    for (let r = 0; r < Q4Screen.ROWS; ++r) {
      const start = r * Q4Screen.COLS;
      const rowBytes = Array.from(screen.bytes.subarray(start, start + Q4Screen.COLS));
      bytes.push(rowBytes);
      attrs.push(Array.from(screen.attrs.subarray(start, start + Q4Screen.COLS)));
      rows.push(String.fromCodePoint(...rowBytes.map((b) => unicodeOf[b])));
    }
    return { rows, bytes, attrs, cursor: { ...screen.cursor } };
  }

  // The rows for assistive technology; the status line is announced.
  function mirrorText() {
    if (!unicodeOf) return;
    const { rows } = screenText();
    $('screen-rows').textContent = rows.slice(0, Q4Screen.ROWS - 1).map((r) => r.trimEnd())
      .join('\n');
    const status = rows[Q4Screen.ROWS - 1].trim();
    if ($('status-line').textContent !== status) $('status-line').textContent = status;
  }

  // ----- files ---------------------------------------------------------------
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

  // The bytes become a file of the program's file system, which opens it as
  // "Datei / Öffnen" would (same checks, same message when refused).
  async function openBytes(name, bytes) {
    if (!module) await loaded;
    if (ended) await start(); // a file given after "Beenden" starts the editor again
    const FS = module.FS;
    const path = givenPath(FS, baseName(name));
    FS.writeFile(path, bytes);
    openRequest = path;
    if (!atMenuBar) say('Die Datei wird geöffnet, sobald der Dialog geschlossen ist.');
    wake();
    return idle();
  }

  async function openFile(file) {
    await openBytes(file.name, new Uint8Array(await file.arrayBuffer()));
  }

  function folderPathFor(handle) {
    const name = (handle.name || 'Ordner').replace(/\//g, '_');
    let path = `/${name}`;
    for (let n = 2; folders.some((f) => f.path === path && f.handle !== handle); ++n) {
      path = `/${name}-${n}`;
    }
    return path;
  }

  function mountFolder(FS, folder) {
    FS.mkdirTree(folder.path);
    FS.chdir(folder.path); // the file dialog starts here
  }

  // The folder's saved games are listed by the DOS file dialog, and saving
  // writes into its files in place.
  async function useDirectory(handle) {
    if (!module) await loaded;
    if (ended) await start();
    let folder = folders.find((f) => f.handle === handle);
    if (!folder) {
      folder = { path: folderPathFor(handle), handle };
      folders.push(folder);
    }
    mountFolder(module.FS, folder);
    listedAt.clear(); // picked again: read afresh
    await mirrorDirectory(folder.path);
    say(`Ordner „${handle.name || folder.path}“: „Datei / Öffnen“ zeigt seine Spielstände.`);
    return idle();
  }

  function normalPath(path) {
    const FS = module.FS;
    const absolute = path.startsWith('/') ? path : `${FS.cwd()}/${path}`;
    const parts = [];
    for (const part of absolute.split('/')) {
      if (part === '' || part === '.') continue;
      if (part === '..') parts.pop();
      else parts.push(part);
    }
    return `/${parts.join('/')}`;
  }

  // The picked folder holding `path`, and the names below it.
  function inFolder(path) {
    const full = normalPath(path);
    for (const folder of folders) {
      if (full === folder.path) return { folder, names: [], full };
      if (full.startsWith(`${folder.path}/`)) {
        return { folder, names: full.slice(folder.path.length + 1).split('/'), full };
      }
    }
    return null;
  }

  async function directoryHandle(folder, names) {
    let handle = folder.handle;
    for (const name of names) handle = await handle.getDirectoryHandle(name);
    return handle;
  }

  function nodeAt(FS, path) {
    try {
      return FS.lookupPath(path, { follow: false }).node;
    } catch (e) {
      return null;
    }
  }

  function removeNode(FS, path) {
    const node = nodeAt(FS, path);
    if (!node) return;
    if (FS.isDir(node.mode)) {
      for (const name of FS.readdir(path)) {
        if (name !== '.' && name !== '..') removeNode(FS, `${path}/${name}`);
      }
      FS.rmdir(path);
    } else {
      FS.unlink(path);
    }
  }

  // A file of the folder as the listing knows it: its size and time, its
  // bytes fetched only when it is opened (refreshFile).
  function placeFileEntry(FS, path, file) {
    let node = nodeAt(FS, path);
    if (node && FS.isDir(node.mode)) {
      removeNode(FS, path);
      node = null;
    }
    if (node && !node.q4placeholder && node.usedBytes === file.size &&
        node.timestamp === file.lastModified) {
      return; // fetched and unchanged
    }
    if (!node) {
      FS.writeFile(path, new Uint8Array(0));
      node = nodeAt(FS, path);
    }
    node.contents = null;
    node.usedBytes = file.size;
    node.timestamp = file.lastModified;
    node.q4placeholder = true;
  }

  const listedAt = new Map(); // directory -> when it was last mirrored

  async function mirrorDirectory(directory) {
    const found = inFolder(directory || '.');
    if (!found) return;
    const now = performance.now();
    if (now - (listedAt.get(found.full) ?? -Infinity) < LISTING_FRESH_MS) return;
    listedAt.set(found.full, now);
    const FS = module.FS;
    let handle;
    try {
      handle = await directoryHandle(found.folder, found.names);
    } catch (e) {
      removeNode(FS, found.full); // gone from the folder, or no folder
      return;
    }
    FS.mkdirTree(found.full);
    const present = new Set();
    try {
      for await (const [name, entry] of handle.entries()) {
        present.add(name);
        const path = `${found.full}/${name}`;
        if (entry.kind === 'directory') {
          const node = nodeAt(FS, path);
          if (node && !FS.isDir(node.mode)) removeNode(FS, path);
          FS.mkdirTree(path);
        } else {
          placeFileEntry(FS, path, await entry.getFile());
        }
      }
    } catch (e) {
      return; // the folder cannot be read now: the listing stays as it was
    }
    for (const name of FS.readdir(found.full)) {
      if (name !== '.' && name !== '..' && !present.has(name)) {
        removeNode(FS, `${found.full}/${name}`);
      }
    }
  }

  // One entry of the folder as it is now: a file's size and time, a folder,
  // or nothing.
  async function mirrorEntry(path) {
    const found = inFolder(path || '.');
    if (!found) return;
    if (found.names.length === 0) {
      module.FS.mkdirTree(found.full);
      return;
    }
    const FS = module.FS;
    const name = found.names[found.names.length - 1];
    try {
      const parent = await directoryHandle(found.folder, found.names.slice(0, -1));
      FS.mkdirTree(parentOf(found.full));
      try {
        placeFileEntry(FS, found.full, await (await parent.getFileHandle(name)).getFile());
      } catch (e) {
        if (e.name !== 'TypeMismatchError') throw e;
        await parent.getDirectoryHandle(name);
        const node = nodeAt(FS, found.full);
        if (node && !FS.isDir(node.mode)) removeNode(FS, found.full);
        FS.mkdirTree(found.full);
      }
    } catch (e) {
      if (e.name === 'NotFoundError' || e.name === 'TypeMismatchError') {
        removeNode(FS, found.full);
      }
      // otherwise the entry stays as last seen; opening it reads it afresh
    }
  }

  function parentOf(path) {
    return path.slice(0, path.lastIndexOf('/')) || '/';
  }

  // Before a file of the folder is opened or saved: its bytes as they are now.
  // 0, or why it cannot be read (a copy kept from earlier must not stand in).
  async function refreshFile(path) {
    const found = inFolder(path);
    if (!found || found.names.length === 0) return 0;
    const FS = module.FS;
    const name = found.names[found.names.length - 1];
    let parent;
    try {
      parent = await directoryHandle(found.folder, found.names.slice(0, -1));
    } catch (e) {
      if (e.name !== 'NotFoundError' && e.name !== 'TypeMismatchError') return failure(e);
      removeNode(FS, found.full); // the program says that it is not there
      return 0;
    }
    try {
      const file = await (await parent.getFileHandle(name)).getFile();
      const bytes = new Uint8Array(await file.arrayBuffer());
      const node = nodeAt(FS, found.full);
      if (node && FS.isDir(node.mode)) removeNode(FS, found.full);
      FS.mkdirTree(parentOf(found.full));
      FS.writeFile(found.full, bytes);
      const written = nodeAt(FS, found.full);
      written.timestamp = file.lastModified;
      written.q4placeholder = false;
      return 0;
    } catch (e) {
      if (e.name === 'TypeMismatchError') {
        // a folder of that name: the program refuses it as a folder
        const node = nodeAt(FS, found.full);
        if (node && !FS.isDir(node.mode)) removeNode(FS, found.full);
        FS.mkdirTree(found.full);
        return 0;
      }
      if (e.name === 'NotFoundError') {
        removeNode(FS, found.full);
        return 0;
      }
      return failure(e);
    }
  }

  function failure(error) {
    switch (error && error.name) {
      case 'NotAllowedError':
      case 'SecurityError':
        return FAILED.permission;
      case 'QuotaExceededError':
        return FAILED.noSpace;
      case 'NotFoundError':
        return FAILED.gone;
      default:
        return FAILED.other;
    }
  }

  // 0 when the page may write the file at `path` (any file outside the picked
  // folders), 1 when not. Undecided counts as yes unless `ask`: then the
  // browser asks the user (a save runs right after the user's key).
  async function writePermission(path, ask) {
    const found = inFolder(path);
    if (!found || !found.folder.handle.queryPermission) return 0;
    const mode = { mode: 'readwrite' };
    try {
      let state = await found.folder.handle.queryPermission(mode);
      if (state === 'prompt' && ask) state = await found.folder.handle.requestPermission(mode);
      return state === 'granted' || (state === 'prompt' && !ask) ? 0 : 1;
    } catch (e) {
      return 1;
    }
  }

  // A save has written `ranges` ([offset, length, ...]) into the file's copy:
  // into the folder's file they go, in place; a file given on its own is
  // offered as a download under its name. 0, or why it failed.
  async function fileFlushed(path, ranges) {
    const FS = module.FS;
    const bytes = FS.readFile(path);
    const found = inFolder(path);
    if (!found) {
      offerDownload(baseName(path), bytes);
      return 0;
    }
    let writable = null;
    try {
      const parent = await directoryHandle(found.folder, found.names.slice(0, -1));
      const handle = await parent.getFileHandle(found.names[found.names.length - 1]);
      if (handle.queryPermission &&
          (await handle.queryPermission({ mode: 'readwrite' })) !== 'granted' &&
          (await handle.requestPermission({ mode: 'readwrite' })) !== 'granted') {
        return FAILED.permission;
      }
      writable = await handle.createWritable({ keepExistingData: true });
      for (let i = 0; i + 1 < ranges.length; i += 2) {
        const [offset, length] = [ranges[i], ranges[i + 1]];
        await writable.write({ type: 'write', position: offset,
          data: bytes.slice(offset, offset + length) });
      }
      await writable.close();
      writable = null;
      // The copy is the file now: its time as the folder tells it.
      const node = nodeAt(FS, path);
      if (node) node.timestamp = (await handle.getFile()).lastModified;
      return 0;
    } catch (e) {
      if (writable) await writable.abort().catch(() => {});
      return failure(e);
    }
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

  // ----- the page's own controls ---------------------------------------------
  function say(text) {
    notice.textContent = text;
  }

  $('open-file').addEventListener('change', async (event) => {
    const file = event.target.files[0];
    event.target.value = '';
    if (file) await openFile(file);
    canvas.focus();
  });

  const folderButton = $('pick-folder');
  if ('showDirectoryPicker' in window) {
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

  canvas.addEventListener('dragover', (event) => {
    event.preventDefault();
    event.dataTransfer.dropEffect = 'copy';
  });
  canvas.addEventListener('drop', async (event) => {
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
      say(`Das Abgelegte kann nicht geöffnet werden: ${e.message}`);
    }
  });

  window.addEventListener('beforeunload', (event) => {
    if (!unsaved) return;
    event.preventDefault();
    event.returnValue = ''; // the browser asks in its own words
  });

  function fitScreen() {
    const frame = $('frame');
    const box = frame.parentElement.getBoundingClientRect();
    const ratio = canvas.width / canvas.height;
    // Whole device pixels, so the picture's edges stay sharp.
    const dpr = window.devicePixelRatio || 1;
    const devicePixels = Math.max(1, Math.floor(Math.min(box.width, box.height * ratio) * dpr));
    frame.style.width = `${devicePixels / dpr}px`;
    frame.style.height = `${Math.floor(devicePixels / ratio) / dpr}px`;
  }
  window.addEventListener('resize', fitScreen);

  function showEnded() {
    $('ended').hidden = false;
    $('restart').focus();
  }

  // ----- starting the program ------------------------------------------------
  async function start() {
    ended = false;
    unsaved = false;
    queue.length = 0;
    waiter = null;
    waiting = false;
    atMenuBar = false;
    openRequest = null;
    keyText = 0;
    $('ended').hidden = true;
    screen.clear();
    const config = {
      q4page,
      wasmBinary,
      print: (text) => console.log(text),
      printErr: (text) => console.error(text),
    };
    // "Datei / Öffnen" starts in the folder of the given files, or in the
    // picked folder: never among the module's own folders (/dev, /proc).
    config.preRun = [() => {
      config.FS.mkdirTree(GIVEN_FOLDER);
      config.FS.chdir(GIVEN_FOLDER);
      for (const folder of folders) mountFolder(config.FS, folder);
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

  function failed(error) {
    say(`q4edit kann nicht starten: ${error && error.message ? error.message : error}`);
  }

  async function load() {
    const [font, wasm] = await Promise.all([
      fetch('vga8x16.psf').then((r) => r.arrayBuffer()),
      fetch('q4edit.wasm').then((r) => r.arrayBuffer()),
    ]);
    wasmBinary = wasm;
    screen = new Q4Screen.Screen(canvas, $('cursor'), Q4Screen.glyphsOfPsf(font));
    screen.onPaint(mirrorText);
    fitScreen();
    await start();
    mirrorText();
  }

  window.q4edit = {
    test: {
      screen: screenText,
      idle,
      openBytes: (name, bytes) => openBytes(name, bytes),
      useDirectory,
      downloads: () => downloads.map((d) => ({ name: d.name, bytes: new Uint8Array(d.bytes) })),
      memory: () => ({
        wasmBytes: module ? module.HEAP8.buffer.byteLength : 0,
        jsHeapBytes: performance.memory ? performance.memory.usedJSHeapSize : null,
      }),
    },
  };

  const loaded = load().catch(failed);
})();
