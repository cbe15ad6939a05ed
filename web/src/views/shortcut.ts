import { isMacPlatform } from '../bridge';

/** A modifier alone is never a shortcut. */
export const MODIFIER_KEYS: readonly string[] = ['Meta', 'Control', 'Alt', 'Shift', 'OS'];

export interface KeyPress {
  key: string;
  code: string;
  metaKey: boolean;
  ctrlKey: boolean;
  altKey: boolean;
  shiftKey: boolean;
}

/** The key's position, not the character it types, so layouts agree. */
function mainKeyFromCode(code: string): string {
  const letter = /^Key([A-Z])$/.exec(code);
  if (letter) return letter[1];
  const digit = /^Digit([0-9])$/.exec(code);
  if (digit) return digit[1];
  return code;
}

/** Accelerator text such as "Control+Alt+Shift+G", or null when the press makes no shortcut. */
export function shortcutFromKeyEvent(event: KeyPress, mac: boolean = isMacPlatform): string | null {
  if (MODIFIER_KEYS.includes(event.key)) return null;
  const main = mainKeyFromCode(event.code ?? '');
  if (main === '') return null;
  const functionKey = /^F\d{1,2}$/.test(main);
  if (!functionKey && !event.metaKey && !event.ctrlKey && !event.altKey) return null;
  const parts: string[] = [];
  if (event.metaKey) parts.push(mac ? 'Command' : 'Super');
  if (event.ctrlKey) parts.push('Control');
  if (event.altKey) parts.push('Alt');
  if (event.shiftKey) parts.push('Shift');
  parts.push(main);
  return parts.join('+');
}
