import { describe, expect, it } from 'vitest';
import { shortcutFromKeyEvent, type KeyPress } from '../../../src/views/shortcut';

function press(code: string, key: string, mods: Partial<KeyPress> = {}): KeyPress {
  return { code, key, metaKey: false, ctrlKey: false, altKey: false, shiftKey: false, ...mods };
}

describe('shortcutFromKeyEvent', () => {
  it.each([
    { what: 'Control+Alt+Shift+G', event: press('KeyG', 'G', { ctrlKey: true, altKey: true, shiftKey: true }), linux: 'Control+Alt+Shift+G' },
    { what: 'Super with G', event: press('KeyG', 'g', { metaKey: true }), linux: 'Super+G', mac: 'Command+G' },
    { what: 'all modifiers in fixed order', event: press('Digit5', '%', { metaKey: true, ctrlKey: true, altKey: true, shiftKey: true }), linux: 'Super+Control+Alt+Shift+5' },
    { what: 'position, not the typed character', event: press('KeyZ', 'y', { altKey: true }), linux: 'Alt+Z' },
    { what: 'F9 alone', event: press('F9', 'F9'), linux: 'F9' },
    { what: 'F12 with Shift', event: press('F12', 'F12', { shiftKey: true }), linux: 'Shift+F12' },
    { what: 'other codes unchanged', event: press('ArrowUp', 'ArrowUp', { ctrlKey: true }), linux: 'Control+ArrowUp' },
    { what: 'numpad', event: press('Numpad1', '1', { ctrlKey: true }), linux: 'Control+Numpad1' },
    { what: 'Shift alone is not enough', event: press('KeyG', 'G', { shiftKey: true }), linux: null },
    { what: 'no modifier', event: press('Space', ' '), linux: null },
    { what: 'Tab', event: press('Tab', 'Tab'), linux: null },
    { what: 'Enter', event: press('Enter', 'Enter'), linux: null },
    { what: 'a modifier alone', event: press('ControlLeft', 'Control', { ctrlKey: true }), linux: null },
    { what: 'the OS key alone', event: press('MetaLeft', 'OS', { metaKey: true }), linux: null },
    { what: 'no code', event: press('', 'Unidentified', { ctrlKey: true }), linux: null },
    { what: 'F100 is no function key', event: press('F100', 'F100'), linux: null },
  ])('$what', ({ event, linux, mac }) => {
    expect(shortcutFromKeyEvent(event, false)).toBe(linux);
    if (mac) expect(shortcutFromKeyEvent(event, true)).toBe(mac);
  });
});
