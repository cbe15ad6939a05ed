export type VersionTriple = [number, number, number];

/** Drops one leading "v" or "V". */
export function stripV(text: string): string {
  return text.startsWith('v') || text.startsWith('V') ? text.slice(1) : text;
}

// A part reads like C's strtol: white space, an optional sign, then digits;
// anything after the digits is ignored ("3-beta" reads 3).
const PART = /^\s*([+-]?\d+)/;

export function parseVersion(text: string): VersionTriple | null {
  const parts = stripV(text.trim()).split('.');
  const numbers: number[] = [];
  for (const part of parts) {
    const match = PART.exec(part);
    if (!match) return null;
    numbers.push(Number.parseInt(match[1], 10));
  }
  while (numbers.length < 3) numbers.push(0);
  return [numbers[0], numbers[1], numbers[2]];
}

/** True when version text `a` is lower than version text `b`. */
export function isOlderVersion(a: string, b: string): boolean {
  const left = parseVersion(a);
  const right = parseVersion(b);
  if (!left || !right) {
    // Code-unit order; a proper prefix sorts first.
    const x = stripV(a);
    const y = stripV(b);
    return x < y;
  }
  for (let i = 0; i < 3; i++) {
    if (left[i] !== right[i]) return left[i] < right[i];
  }
  return false;
}
