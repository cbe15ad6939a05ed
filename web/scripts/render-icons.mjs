// Renders the icon artwork: the page's "app-icon.png" and the 32 x 32 RGBA
// window icon the native build embeds. rsvg-convert comes from librsvg2-bin.
import { execFileSync } from 'node:child_process';
import { mkdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const web = join(dirname(fileURLToPath(import.meta.url)), '..');
const source = join(web, 'icons', 'app-icon.svg');
const outputs = [
  { path: join(web, 'public', 'app-icon.png'), size: 512 },
  { path: join(web, 'icons', 'window-icon-32.png'), size: 32 },
];

for (const { path, size } of outputs) {
  mkdirSync(dirname(path), { recursive: true });
  execFileSync('rsvg-convert', ['-w', String(size), '-h', String(size), '-f', 'png', '-o', path, source]);
  // Colour type 6 (RGBA, 8 bits): what the window-icon loader expects.
  const png = readFileSync(path);
  if (png.readUInt32BE(16) !== size || png[24] !== 8 || png[25] !== 6) {
    throw new Error(`${path}: expected a ${size}x${size} 8-bit RGBA PNG`);
  }
}
