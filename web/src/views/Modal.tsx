import type { ComponentChildren, RefObject } from 'preact';
import { useLayoutEffect, useRef } from 'preact/hooks';
import { nothingFocused, pageFocusPlace } from './focusPlace';
import { useEscapeToClose } from './useEscapeToClose';

export interface ModalProps {
  /** The dialog box's class, which also gives it its look. */
  class: string;
  role?: 'dialog' | 'alertdialog';
  labelledBy: string;
  describedBy?: string;
  /** Called by a click on the backdrop and by Escape. */
  onClose: () => void;
  /** Escape handling; off while the dialog must not be closed by it. */
  escape?: boolean;
  /** The element that takes the focus at opening; otherwise the first field. */
  initialFocus?: RefObject<HTMLElement>;
  /**
   * Set when the dialog closes by an action that the page beneath goes on to
   * show (the preview's Activate): the page stays inert until that action's
   * outcome is shown (`takeBackHandedOverPage`), so the keyboard, given back
   * then, lands where the outcome leaves the page (the row's Activate is gone).
   */
  handsOver?: RefObject<boolean>;
  /**
   * Where the focus goes when the dialog closes and the control that opened
   * it is gone, or nothing had the focus then; the list when not given.
   */
  returnFocus?: () => HTMLElement | null;
  children: ComponentChildren;
}

// Open dialogs' backdrops, newest last: only the last one is live.
const openModals: HTMLElement[] = [];
// Toasts lie above every dialog; their close buttons stay usable.
const STAYS_LIVE = '.toast-container';
const FOCUSABLE = 'a[href], button, input, select, textarea, [tabindex]';

// Tab, and Shift+Tab, which WebKitGTK reports by its code alone (X's ISO_Left_Tab has no key name).
const isTab = (event: KeyboardEvent) => event.key === 'Tab' || event.code === 'Tab';

function isShown(element: HTMLElement): boolean {
  return typeof element.checkVisibility === 'function' ? element.checkVisibility() : true;
}

/** The elements Tab walks through inside `box`, in document order. */
function tabbableIn(box: HTMLElement): HTMLElement[] {
  return Array.from(box.querySelectorAll<HTMLElement>(FOCUSABLE)).filter(
    (element) => element.tabIndex >= 0 && !element.matches(':disabled') && isShown(element),
  );
}

function focusFirst(box: HTMLElement) {
  const tabbable = tabbableIn(box);
  const field = tabbable.find((element) => element.matches('input, select, textarea'));
  (field ?? tabbable[0] ?? box).focus();
}

// Making an element inert restyles all that it holds, which for a long list
// of rows costs a long frame at every opening and closing of a dialog. The
// rows are left as they are: the backdrop takes every click, Tab is held in
// the box, a focus that gets out anyway is brought back, and the box's
// aria-modal has assistive technology read the dialog alone.
const LEFT_AS_IS = '.profile-rows';

/** Everything beside the topmost dialog is inert: no focus, no clicks, not read out. */
function markInert(parent: Element, live: HTMLElement | null) {
  for (const child of Array.from(parent.children) as HTMLElement[]) {
    if (child.matches(LEFT_AS_IS)) continue;
    if (child.querySelector(LEFT_AS_IS)) markInert(child, live);
    else child.inert = live !== null && child !== live && !child.matches(STAYS_LIVE);
  }
}

function settleInertness(parent: HTMLElement) {
  const top = openModals[openModals.length - 1];
  markInert(parent, top?.parentElement === parent ? top : null);
}

// A page handed over by a closing dialog (see `handsOver`) turns live again
// once the action that closed it has shown its outcome, or after this long.
const HANDOVER_LIMIT_MS = 500;
let handedOver: (() => void) | null = null;

function handOver(restore: () => void) {
  takeBackHandedOverPage();
  const timer = setTimeout(takeBackHandedOverPage, HANDOVER_LIMIT_MS);
  handedOver = () => {
    clearTimeout(timer);
    restore();
  };
}

/**
 * Makes a page handed over by a closing dialog live again: called once the
 * action's outcome is shown, when restyling the whole page no longer holds it up.
 */
export function takeBackHandedOverPage() {
  const restore = handedOver;
  handedOver = null;
  restore?.();
}

/** Where Tab (or Shift+Tab) goes from `from` inside the dialog; null at its end. */
function nextTabStop(tabbable: HTMLElement[], from: Node, backwards: boolean): HTMLElement | null {
  const position = (element: HTMLElement) => from.compareDocumentPosition(element);
  if (backwards) {
    const before = tabbable.filter((element) => position(element) & Node.DOCUMENT_POSITION_PRECEDING);
    return before[before.length - 1] ?? null;
  }
  return tabbable.find((element) => position(element) & Node.DOCUMENT_POSITION_FOLLOWING) ?? null;
}

/**
 * A page dialog: the backdrop, the box with its role and labelling, Escape,
 * and the keyboard kept inside while it is the topmost one. Focus goes in at
 * opening and back to the control that had it when the dialog closes.
 */
export function Modal({
  class: boxClass,
  role = 'dialog',
  labelledBy,
  describedBy,
  onClose,
  escape = true,
  initialFocus,
  handsOver,
  returnFocus,
  children,
}: ModalProps) {
  const overlayRef = useRef<HTMLDivElement>(null);
  const boxRef = useRef<HTMLDivElement>(null);
  // A drag that starts in a field and ends outside the box still clicks the
  // backdrop; only a press and a release both on the backdrop close the dialog.
  const pressedInside = useRef(false);

  useEscapeToClose(onClose, escape);
  const returnFocusRef = useRef(returnFocus);
  returnFocusRef.current = returnFocus;

  // In the commit that shows the dialog, so a key pressed at once lands inside.
  useLayoutEffect(() => {
    const overlay = overlayRef.current!;
    const box = boxRef.current!;
    const parent = overlay.parentElement;
    const focused = document.activeElement;
    const opener = focused instanceof HTMLElement && focused !== document.body ? focused : null;
    openModals.push(overlay);
    if (parent) settleInertness(parent);
    if (initialFocus?.current) initialFocus.current.focus();
    else focusFirst(box);

    const onKeyDown = (event: KeyboardEvent) => {
      if (!isTab(event) || event.defaultPrevented || event.altKey || event.ctrlKey || event.metaKey) return;
      if (openModals[openModals.length - 1] !== overlay) return;
      const tabbable = tabbableIn(box);
      const focused = document.activeElement;
      const from = focused && focused !== box && box.contains(focused) ? focused : null;
      // A move inside the box is the browser's own, with its focus ring; one
      // that would leave it wraps round, and from outside the box (nothing
      // focused, say) Tab enters at the first element, Shift+Tab at the last.
      if (from && nextTabStop(tabbable, from, event.shiftKey)) return;
      event.preventDefault();
      if (tabbable.length === 0) box.focus();
      else (event.shiftKey ? tabbable[tabbable.length - 1] : tabbable[0]).focus();
    };
    window.addEventListener('keydown', onKeyDown);
    // Whatever moves the focus out of the topmost dialog (a toast's button
    // lies above it), it goes back to where it was inside.
    let lastInside: HTMLElement | null = null;
    const onFocusIn = (event: FocusEvent) => {
      if (openModals[openModals.length - 1] !== overlay) return;
      const target = event.target;
      if (target instanceof HTMLElement && box.contains(target)) {
        lastInside = target;
        return;
      }
      if (lastInside?.isConnected && tabbableIn(box).includes(lastInside)) lastInside.focus();
      else focusFirst(box);
    };
    document.addEventListener('focusin', onFocusIn);

    // The keyboard never falls to the page body: without its opener the focus
    // goes to the nearest sensible place, once any dialog opened in the same
    // change (the quick switcher's choice opens the preview) has taken it.
    const focusPagePlace = () => {
      if (openModals.length > 0 || !nothingFocused()) return;
      (returnFocusRef.current?.() ?? pageFocusPlace())?.focus();
    };

    return () => {
      window.removeEventListener('keydown', onKeyDown);
      document.removeEventListener('focusin', onFocusIn);
      openModals.splice(openModals.indexOf(overlay), 1);
      if (parent && handsOver?.current && openModals.length === 0) {
        handOver(() => {
          settleInertness(parent);
          if (!nothingFocused()) return;
          if (opener?.isConnected) opener.focus();
          else focusPagePlace();
        });
        return;
      }
      if (parent) settleInertness(parent);
      if (opener?.isConnected) opener.focus();
      else queueMicrotask(focusPagePlace);
      const top = openModals[openModals.length - 1];
      const topBox = top?.firstElementChild as HTMLElement | null | undefined;
      if (topBox && !topBox.contains(document.activeElement)) focusFirst(topBox);
    };
  }, []);

  return (
    <div
      class="overlay"
      role="presentation"
      ref={overlayRef}
      onMouseDown={(event) => {
        pressedInside.current = event.target !== event.currentTarget;
      }}
      onClick={(event) => {
        const pressedThere = pressedInside.current;
        pressedInside.current = false;
        if (event.target === event.currentTarget && !pressedThere) onClose();
      }}
    >
      <div
        class={boxClass}
        role={role}
        aria-modal="true"
        aria-labelledby={labelledBy}
        aria-describedby={describedBy}
        tabIndex={-1}
        ref={boxRef}
        onClick={(event) => event.stopPropagation()}
      >
        {children}
      </div>
    </div>
  );
}
