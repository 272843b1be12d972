// The page's keyboard, mouse and clipboard as the program's input events.
// Keys the program takes (F10, Alt+letter, Tab, Backspace, ...) are kept from
// the browser while the screen has the focus; Ctrl+C and Ctrl+V keep their
// meaning: copy the screen's text, paste into the focused field.

import { EVENT } from './event_queue.js';

// Mouse numbers as the program reads them (page_terminal.cpp).
const BUTTON = { left: 0, middle: 1, right: 2, wheelUp: 3, wheelDown: 4 };
const ACTION = { press: 0, release: 1, doubleClick: 2 };
const BUTTONS = [BUTTON.left, BUTTON.middle, BUTTON.right]; // by MouseEvent.button
// Pixels of wheel movement that make one step of a list (a notch is 50 to 120).
const WHEEL_STEP = 40;

// The modifier bits of browser_keys.h.
function modifiersOf(event) {
  return (
    (event.shiftKey ? 1 : 0) |
    (event.ctrlKey ? 2 : 0) |
    (event.altKey ? 4 : 0) |
    (event.getModifierState && event.getModifierState('AltGraph') ? 8 : 0) |
    (event.metaKey ? 16 : 0)
  );
}

// canvas: the screen element; queue: the EventQueue; keyCode(key, code,
// modifiers): the program's key code or 0; cellAt(x, y): the cell under a
// point; screenText(): the rows shown.
export function attachInput(canvas, { queue, keyCode, cellAt, screenText }) {
  const post = (event) => queue.post(event);

  canvas.addEventListener('keydown', (event) => {
    if (event.isComposing) return;
    const code = keyCode(event.key, event.code || '', modifiersOf(event));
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
    const button = BUTTONS[event.button];
    if (button === undefined) return;
    event.preventDefault();
    const cell = cellAt(event.clientX, event.clientY);
    lastPress = { ...cell, button, detail: event.detail };
    post({ type: EVENT.mouse, ...cell, button, action: ACTION.press });
  });
  canvas.addEventListener('mouseup', (event) => {
    const button = BUTTONS[event.button];
    if (button === undefined) return;
    const cell = cellAt(event.clientX, event.clientY);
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

  // One step for each notch of a wheel, whatever distance the system gives
  // it; a touchpad's small movements add up to steps.
  let wheelTravel = 0;
  canvas.addEventListener('wheel', (event) => {
    event.preventDefault();
    const delta = event.deltaMode === 0 ? event.deltaY : event.deltaY * WHEEL_STEP;
    if (delta === 0) return;
    wheelTravel = Math.abs(delta) >= WHEEL_STEP ? Math.sign(delta) * WHEEL_STEP
      : wheelTravel + delta;
    if (Math.abs(wheelTravel) < WHEEL_STEP) return;
    const up = wheelTravel < 0;
    wheelTravel = 0;
    const cell = cellAt(event.clientX, event.clientY);
    post({ type: EVENT.mouse, ...cell, button: up ? BUTTON.wheelUp : BUTTON.wheelDown,
      action: ACTION.press });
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
}
