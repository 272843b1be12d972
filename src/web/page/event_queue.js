// The events the program waits for: keys, mouse and pasted text in the
// order the page saw them, and a file the page was given, which is handed
// over only while the program waits in the menu bar (never into a dialog).

// Event types as the program reads them (page_terminal.cpp).
export const EVENT = { key: 1, mouse: 2, paste: 3, open: 4 };

export class EventQueue {
  constructor() {
    this.idleWaiters = [];
    this.reset();
  }

  // A fresh start of the program. Whoever waits for it to be idle waits on
  // for the new one.
  reset() {
    this.queue = [];
    this.waiter = null; // resolves the program's wait
    this.waiting = false; // the program waits and nothing is queued
    this.atMenuBar = false;
    this.openRequest = null;
    this.ended = false;
  }

  post(event) {
    if (this.ended) return;
    this.queue.push(event);
    this.wake();
  }

  // The program's wait: resolves with the next event.
  nextEvent() {
    const event = this.deliverable();
    if (event) return Promise.resolve(event);
    return new Promise((resolve) => {
      this.waiter = resolve;
      this.waiting = true;
      this.settleIdle();
    });
  }

  inputPending() {
    return this.queue.length > 0 || (this.openRequest !== null && this.atMenuBar);
  }

  setAtMenuBar(at) {
    this.atMenuBar = at;
    this.wake();
  }

  // The program opens `path` as soon as it waits in the menu bar. True when
  // it does so at once, false when a dialog is open.
  requestOpen(path) {
    this.openRequest = path;
    this.wake();
    return this.atMenuBar;
  }

  takeOpenRequest() {
    const path = this.openRequest;
    this.openRequest = null;
    return path;
  }

  // The program has ended: whoever waits for it to be idle need not wait.
  end() {
    this.ended = true;
    this.settleIdle();
  }

  // Resolves once the program has presented and waits with nothing queued.
  idle() {
    return new Promise((resolve) => {
      this.idleWaiters.push(resolve);
      this.settleIdle();
    });
  }

  deliverable() {
    if (this.queue.length) return this.queue.shift();
    if (this.openRequest !== null && this.atMenuBar) return { type: EVENT.open };
    return null;
  }

  wake() {
    if (!this.waiter) return;
    const event = this.deliverable();
    if (!event) return;
    const resolve = this.waiter;
    this.waiter = null;
    this.waiting = false;
    resolve(event);
  }

  settleIdle() {
    if (!(this.waiting || this.ended)) return;
    const resolvers = this.idleWaiters;
    this.idleWaiters = [];
    for (const resolve of resolvers) resolve();
  }
}
