// Paints the 80 x 25 DOS screen: every cell a code page 437 glyph of the VGA
// font (9 x 16 pixels, the ninth column repeating the eighth for the line
// characters 0xC0-0xDF, so frames join without gaps) in the 16 VGA colours.
// The picture is 720 x 400 pixels. It is shown in whole device pixels: at a
// whole multiple of its size pixel for pixel, at any other size enlarged to the
// next whole multiple and then smoothly reduced, so no pixel row of a glyph is
// lost and every stroke keeps one width. The text cursor is an element over
// it that blinks.

export const COLS = 80;
export const ROWS = 25;
const CELL_W = 9;
const CELL_H = 16;
export const WIDTH = COLS * CELL_W;
export const HEIGHT = ROWS * CELL_H;

// The VGA palette (6-bit DAC values scaled to 8 bits).
const VGA = [
  0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
  0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
];
// The file dialog's greys: colours 6, 7, 8 and 15 at intensities 36, 45, 29
// and 59 of 63.
const GREYS = { 6: 36, 7: 45, 8: 29, 15: 59 };

function palette(grey) {
  return VGA.map((rgb, i) => {
    if (grey && GREYS[i] !== undefined) {
      const v = Math.round((GREYS[i] * 255) / 63);
      return (v << 16) | (v << 8) | v;
    }
    return rgb;
  });
}

// ImageData is RGBA in memory: a little-endian Uint32 holds ABGR.
function asPixel(rgb) {
  return (0xff000000 | ((rgb & 0xff) << 16) | (rgb & 0xff00) | ((rgb >> 16) & 0xff)) >>> 0;
}

export class ScreenPainter {
  // canvas: the <canvas>; cursor: the element drawn as the cursor;
  // glyphs: 256 x 16 bytes, one byte a glyph row, high bit leftmost.
  constructor(canvas, cursor, glyphs) {
    this.canvas = canvas;
    this.cursorElement = cursor;
    this.glyphs = glyphs;
    this.source = document.createElement('canvas'); // the picture, pixel for pixel
    this.source.width = WIDTH;
    this.source.height = HEIGHT;
    this.sourceContext = this.source.getContext('2d', { alpha: false });
    this.image = this.sourceContext.createImageData(WIDTH, HEIGHT);
    this.pixels = new Uint32Array(this.image.data.buffer);
    this.enlarged = document.createElement('canvas'); // at the next whole multiple
    this.bytes = new Uint8Array(COLS * ROWS).fill(0x20);
    this.attrs = new Uint8Array(COLS * ROWS).fill(0x07);
    this.cursor = { row: 1, col: 1, visible: false };
    this.grey = false;
    this.colours = palette(false).map(asPixel);
    this.dirty = new Set();
    this.presentedCells = new Set(); // the cells the program changed since the last paint
    this.frame = 0;
    this.listeners = [];
    this.resize(WIDTH, HEIGHT);
  }

  // The size the picture is shown at, in device pixels.
  resize(width, height) {
    if (width === this.canvas.width && height === this.canvas.height && this.context) return;
    this.canvas.width = width;
    this.canvas.height = height;
    this.context = this.canvas.getContext('2d', { alpha: false });
    this.scale = Math.max(1, Math.ceil(width / WIDTH - 1e-9));
    this.exact = width === WIDTH * this.scale && height === HEIGHT * this.scale;
    if (!this.exact) {
      this.enlarged.width = WIDTH * this.scale;
      this.enlarged.height = HEIGHT * this.scale;
      this.enlargedContext = this.enlarged.getContext('2d', { alpha: false });
      this.enlargedContext.imageSmoothingEnabled = false;
    }
    this.context.imageSmoothingEnabled = !this.exact;
    this.context.imageSmoothingQuality = 'high';
    this.invalidateAll();
  }

  // cells: entries of (index << 16 | character << 8 | attribute).
  update(cells, row, col, visible) {
    for (const packed of cells) {
      const index = packed >>> 16;
      this.bytes[index] = (packed >>> 8) & 0xff;
      this.attrs[index] = packed & 0xff;
      this.dirty.add(index);
      this.presentedCells.add(index);
    }
    this.cursor = { row, col, visible };
    this.schedule();
  }

  setGrey(on) {
    if (on === this.grey) return;
    this.grey = on;
    this.colours = palette(on).map(asPixel);
    this.invalidateAll();
  }

  clear() {
    this.bytes.fill(0x20);
    this.attrs.fill(0x07);
    this.cursor = { row: 1, col: 1, visible: false };
    this.invalidateAll();
  }

  invalidateAll() {
    for (let i = 0; i < COLS * ROWS; ++i) this.dirty.add(i);
    this.schedule();
  }

  // Called after each paint with the screen as painted and the cells the
  // program changed since the paint before.
  onPaint(listener) {
    this.listeners.push(listener);
  }

  schedule() {
    if (this.frame) return;
    this.frame = requestAnimationFrame(() => this.paint());
  }

  paint() {
    this.frame = 0;
    if (this.dirty.size) {
      let top = ROWS;
      let bottom = -1;
      for (const index of this.dirty) {
        const row = (index / COLS) | 0;
        this.paintCell(index, row, index - row * COLS);
        if (row < top) top = row;
        if (row > bottom) bottom = row;
      }
      this.dirty.clear();
      const y = top * CELL_H;
      const h = (bottom - top + 1) * CELL_H;
      this.sourceContext.putImageData(this.image, 0, 0, 0, y, WIDTH, h);
      this.show(y, h);
    }
    this.placeCursor();
    const changed = this.presentedCells;
    this.presentedCells = new Set();
    for (const listener of this.listeners) listener(this, changed);
  }

  // Shows the rows of the picture from y, h pixels high.
  show(y, h) {
    const s = this.scale;
    if (this.exact) {
      this.context.drawImage(this.source, 0, y, WIDTH, h, 0, y * s, WIDTH * s, h * s);
      return;
    }
    this.enlargedContext.drawImage(this.source, 0, y, WIDTH, h, 0, y * s, WIDTH * s, h * s);
    // The whole picture is reduced, clipped to the rows that changed: no seam
    // where the smoothing meets the rows around.
    const ratio = this.canvas.height / HEIGHT;
    const top = Math.max(0, Math.floor(y * ratio) - 1);
    const bottom = Math.min(this.canvas.height, Math.ceil((y + h) * ratio) + 1);
    this.context.save();
    this.context.beginPath();
    this.context.rect(0, top, this.canvas.width, bottom - top);
    this.context.clip();
    this.context.drawImage(this.enlarged, 0, 0, this.canvas.width, this.canvas.height);
    this.context.restore();
  }

  paintCell(index, row, col) {
    const ch = this.bytes[index];
    const attr = this.attrs[index];
    const fg = this.colours[attr & 0x0f];
    const bg = this.colours[attr >> 4]; // a bright background is bright, never blinking
    const lineChar = ch >= 0xc0 && ch <= 0xdf;
    const width = WIDTH;
    let p = row * CELL_H * width + col * CELL_W;
    for (let y = 0; y < CELL_H; ++y, p += width) {
      const bits = this.glyphs[ch * CELL_H + y];
      for (let x = 0; x < 8; ++x) this.pixels[p + x] = bits & (0x80 >> x) ? fg : bg;
      this.pixels[p + 8] = lineChar && bits & 1 ? fg : bg;
    }
  }

  // The DOS cursor: two scan lines at the foot of the cell, in the cell's
  // foreground colour.
  placeCursor() {
    const { row, col, visible } = this.cursor;
    const style = this.cursorElement.style;
    style.display = visible ? 'block' : 'none';
    if (!visible) {
      this.cursorPlace = null;
      return;
    }
    const index = (row - 1) * COLS + (col - 1);
    const rgb = palette(this.grey)[this.attrs[index] & 0x0f];
    style.left = `${((col - 1) * 100) / COLS}%`;
    style.top = `${(((row - 1) * CELL_H + 14) * 100) / (ROWS * CELL_H)}%`;
    style.width = `${100 / COLS}%`;
    style.height = `${(2 * 100) / (ROWS * CELL_H)}%`;
    style.background = `#${rgb.toString(16).padStart(6, '0')}`;
    // Moving restarts the blink, so the cursor is seen where it went.
    const place = `${row},${col}`;
    if (place === this.cursorPlace) return;
    this.cursorPlace = place;
    this.cursorElement.classList.remove('blink');
    void this.cursorElement.offsetWidth;
    this.cursorElement.classList.add('blink');
  }

  // The cell under a point of the canvas (client coordinates), from 1.
  cellAt(clientX, clientY) {
    const box = this.canvas.getBoundingClientRect();
    const col = Math.floor(((clientX - box.left) / box.width) * COLS) + 1;
    const row = Math.floor(((clientY - box.top) / box.height) * ROWS) + 1;
    return {
      row: Math.min(Math.max(row, 1), ROWS),
      col: Math.min(Math.max(col, 1), COLS),
    };
  }
}

// The glyphs of a PSF (version 1) font of 256 glyphs, 8 pixels wide.
export function glyphsOfPsf(buffer) {
  const bytes = new Uint8Array(buffer);
  if (bytes[0] !== 0x36 || bytes[1] !== 0x04 || bytes[3] !== CELL_H ||
      bytes.length < 4 + 256 * CELL_H) {
    throw new Error('Die Schrift ist keine 8 × 16-PSF-Schrift');
  }
  return bytes.subarray(4, 4 + 256 * CELL_H);
}
