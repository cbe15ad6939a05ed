// Reports the gzip size of the page's scripts and style sheet (fonts and images
// apart) and fails when they pass the 60 KB budget.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gzipSync } from 'node:zlib';

const BUDGET = 60 * 1024;
const assets = join(dirname(fileURLToPath(import.meta.url)), '..', 'dist', 'assets');
let total = 0;
for (const name of readdirSync(assets).filter((n) => /\.(js|css)$/.test(n)).sort()) {
  const raw = readFileSync(join(assets, name));
  const size = gzipSync(raw, { level: 9 }).length;
  total += size;
  console.log(`${name.padEnd(32)} ${String(raw.length).padStart(8)} B  gzip ${String(size).padStart(7)} B`);
}
console.log(`JS + CSS gzip total: ${(total / 1024).toFixed(1)} KB (budget ${BUDGET / 1024} KB)`);
process.exitCode = total <= BUDGET ? 0 : 1;
