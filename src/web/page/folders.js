// The folders the user picked (File System Access API), as the program sees
// them: each under its own name in the module's in-memory file system. Before
// the program looks at a folder, its names, kinds, sizes and times are
// mirrored there; a file's bytes are fetched only when it is opened or saved,
// and a save's changed bytes are written back into the very file.

// Why a file of a picked folder cannot be read or written (page_system_calls.cpp).
const FAILED = { permission: 1, noSpace: 2, gone: 3, other: 4 };
// A folder's listing is read again after this many milliseconds at most:
// the file dialog asks many questions in a row.
const LISTING_FRESH_MS = 1000;

function failure(error) {
  switch (error && error.name) {
    case 'NotAllowedError':
    case 'NoModificationAllowedError':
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

export function nodeAt(FS, path) {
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

function ensureDirectory(FS, path) {
  const node = nodeAt(FS, path);
  if (node && !FS.isDir(node.mode)) removeNode(FS, path);
  FS.mkdirTree(path);
}

function parentOf(path) {
  return path.slice(0, path.lastIndexOf('/')) || '/';
}

// A file of the folder as the listing knows it: its size and time; its bytes
// are fetched only when it is opened (refreshFile).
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

async function directoryHandle(folder, names) {
  let handle = folder.handle;
  for (const name of names) handle = await handle.getDirectoryHandle(name);
  return handle;
}

export class PickedFolders {
  // fileSystem(): the running module's FS.
  constructor(fileSystem) {
    this.fileSystem = fileSystem;
    this.folders = []; // {path, handle}
    this.listedAt = new Map(); // directory -> when it was last mirrored
    this.saving = null; // {path, handle, writable} of the save under way
  }

  // The folder of this handle, added under a name of its own when new.
  add(handle) {
    let folder = this.folders.find((f) => f.handle === handle);
    if (!folder) {
      const name = (handle.name || 'Ordner').replace(/\//g, '_');
      let path = `/${name}`;
      for (let n = 2; this.folders.some((f) => f.path === path); ++n) path = `/${name}-${n}`;
      folder = { path, handle };
      this.folders.push(folder);
    }
    this.listedAt.clear(); // picked again: read afresh
    return folder;
  }

  // Makes the folder's place and the program's current directory (where the
  // file dialog starts).
  mount(FS, folder) {
    FS.mkdirTree(folder.path);
    FS.chdir(folder.path);
  }

  mountAll(FS) {
    for (const folder of this.folders) this.mount(FS, folder);
    this.listedAt.clear();
  }

  // The picked folder holding `path`, and the names below it.
  find(path) {
    const full = this.normalPath(path);
    for (const folder of this.folders) {
      if (full === folder.path) return { folder, names: [], full };
      if (full.startsWith(`${folder.path}/`)) {
        return { folder, names: full.slice(folder.path.length + 1).split('/'), full };
      }
    }
    return null;
  }

  normalPath(path) {
    const absolute = path.startsWith('/') ? path : `${this.fileSystem().cwd()}/${path}`;
    const parts = [];
    for (const part of absolute.split('/')) {
      if (part === '' || part === '.') continue;
      if (part === '..') parts.pop();
      else parts.push(part);
    }
    return `/${parts.join('/')}`;
  }

  async mirrorDirectory(directory) {
    const found = this.find(directory || '.');
    if (!found) return;
    const now = performance.now();
    if (now - (this.listedAt.get(found.full) ?? -Infinity) < LISTING_FRESH_MS) return;
    this.listedAt.set(found.full, now);
    const FS = this.fileSystem();
    let handle;
    try {
      handle = await directoryHandle(found.folder, found.names);
    } catch (e) {
      removeNode(FS, found.full); // gone from the folder
      return;
    }
    FS.mkdirTree(found.full);
    const present = new Set();
    try {
      // The files' sizes and times are asked for all at once: a game's
      // folder may hold hundreds of files.
      const files = [];
      for await (const [name, entry] of handle.entries()) {
        present.add(name);
        const path = `${found.full}/${name}`;
        if (entry.kind === 'directory') ensureDirectory(FS, path);
        else files.push(entry.getFile().then((file) => [path, file]));
      }
      for (const [path, file] of await Promise.all(files)) placeFileEntry(FS, path, file);
    } catch (e) {
      return; // the folder cannot be read now: the listing stays as it was
    }
    for (const name of FS.readdir(found.full)) {
      if (name !== '.' && name !== '..' && !present.has(name)) {
        removeNode(FS, `${found.full}/${name}`);
      }
    }
  }

  // One entry of a folder as it is now: a file's size and time, a folder, or
  // nothing.
  async mirrorEntry(path) {
    const found = this.find(path || '.');
    if (!found) return;
    const FS = this.fileSystem();
    if (found.names.length === 0) {
      FS.mkdirTree(found.full);
      return;
    }
    const name = found.names[found.names.length - 1];
    try {
      const parent = await directoryHandle(found.folder, found.names.slice(0, -1));
      FS.mkdirTree(parentOf(found.full));
      try {
        placeFileEntry(FS, found.full, await (await parent.getFileHandle(name)).getFile());
      } catch (e) {
        if (e.name !== 'TypeMismatchError') throw e;
        await parent.getDirectoryHandle(name);
        ensureDirectory(FS, found.full);
      }
    } catch (e) {
      if (e.name === 'NotFoundError' || e.name === 'TypeMismatchError') {
        removeNode(FS, found.full);
      }
      // otherwise the entry stays as last seen; opening it reads it afresh
    }
  }

  // Before a file of a folder is opened or saved: its bytes as they are now.
  // 0, or why it cannot be read (a copy kept from earlier must not stand in).
  async refreshFile(path) {
    const found = this.find(path);
    if (!found || found.names.length === 0) return 0;
    const FS = this.fileSystem();
    const name = found.names[found.names.length - 1];
    let parent;
    try {
      parent = await directoryHandle(found.folder, found.names.slice(0, -1));
    } catch (e) {
      if (e.name !== 'NotFoundError' && e.name !== 'TypeMismatchError') return failure(e);
      removeNode(FS, found.full); // the program then says that it is not there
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
        ensureDirectory(FS, found.full); // a folder: the program refuses it as one
        return 0;
      }
      if (e.name === 'NotFoundError') {
        removeNode(FS, found.full);
        return 0;
      }
      return failure(e);
    }
  }

  // 0 when the page may write the file at `path`, 1 when not. Undecided
  // counts as yes unless `ask`: then the browser asks the user (a save runs
  // right after the user's key).
  async writePermission(path, ask) {
    const found = this.find(path);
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

  // A save begins: the browser is asked for the means to write the file
  // before anything is written, so that a refusal leaves the file as it was
  // and says so. 0, or why the file cannot be written (nothing of it changed).
  async beginSave(path) {
    await this.endSave();
    const found = this.find(path);
    if (!found) return 0;
    try {
      const parent = await directoryHandle(found.folder, found.names.slice(0, -1));
      const handle = await parent.getFileHandle(found.names[found.names.length - 1]);
      const writable = await handle.createWritable({ keepExistingData: true });
      this.saving = { path, handle, writable };
      return 0;
    } catch (e) {
      return failure(e);
    }
  }

  // A save ends without writing (or a new one begins): the browser drops
  // what was prepared for it; the file stays as it was.
  async endSave() {
    const saving = this.saving;
    this.saving = null;
    if (saving) await saving.writable.abort().catch(() => {});
  }

  // Writes `ranges` ([offset, length, ...]) of the file's copy into the
  // folder's file; nothing else of it changes. 0, or why it failed.
  async writeBack(path, ranges) {
    const found = this.find(path);
    const FS = this.fileSystem();
    const bytes = FS.readFile(path);
    let writable = null;
    try {
      let handle;
      if (this.saving && this.saving.path === path) {
        ({ handle, writable } = this.saving);
        this.saving = null;
      } else {
        const parent = await directoryHandle(found.folder, found.names.slice(0, -1));
        handle = await parent.getFileHandle(found.names[found.names.length - 1]);
        writable = await handle.createWritable({ keepExistingData: true });
      }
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
}
