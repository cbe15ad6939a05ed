// The folders of src/ form layers: an import from one folder into another
// never leads back, so each can be read and changed from the bottom up.
import { readdirSync, readFileSync } from 'node:fs';
import { dirname, join, relative, resolve, sep } from 'node:path';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';

const SRC = resolve(dirname(fileURLToPath(import.meta.url)), '..', '..', 'src');
const IMPORT = /^\s*(?:import|export)\b[^'"]*?from\s*['"](\.[^'"]+)['"]|^\s*import\s*['"](\.[^'"]+)['"]|\bimport\(\s*['"](\.[^'"]+)['"]\s*\)/gm;

function sourceFiles(folder: string): string[] {
  return readdirSync(folder, { withFileTypes: true }).flatMap((entry) => {
    const path = join(folder, entry.name);
    if (entry.isDirectory()) return entry.name === '__tests__' ? [] : sourceFiles(path);
    return /\.tsx?$/.test(entry.name) && !/\.test\.tsx?$/.test(entry.name) ? [path] : [];
  });
}

/** The folder of src/ that holds a path; files directly in src/ stand for themselves. */
const folderOf = (path: string) => relative(SRC, path).split(sep)[0];

/** Edges between folders, each with one import that makes it. */
function folderGraph(files: Array<{ path: string; text: string }>): Map<string, Map<string, string>> {
  const graph = new Map<string, Map<string, string>>();
  for (const { path, text } of files) {
    const from = folderOf(path);
    for (const match of text.matchAll(IMPORT)) {
      const target = resolve(dirname(path), match[1] ?? match[2] ?? match[3]);
      const to = folderOf(target);
      if (to === from || to.startsWith('..')) continue;
      const edges = graph.get(from) ?? new Map<string, string>();
      if (!edges.has(to)) edges.set(to, `${relative(SRC, path)} imports ${relative(SRC, target)}`);
      graph.set(from, edges);
    }
  }
  return graph;
}

/** Every cycle found by a depth-first walk, each told by the imports that close it. */
function folderCycles(graph: Map<string, Map<string, string>>): string[][] {
  const cycles: string[][] = [];
  const done = new Set<string>();
  const walk = (node: string, path: string[]) => {
    const at = path.indexOf(node);
    if (at >= 0) {
      const loop = [...path.slice(at), node];
      cycles.push(loop.slice(1).map((to, i) => graph.get(loop[i])!.get(to)!));
      return;
    }
    if (done.has(node)) return;
    for (const next of graph.get(node)?.keys() ?? []) walk(next, [...path, node]);
    done.add(node);
  };
  for (const node of graph.keys()) walk(node, []);
  return cycles;
}

describe('folders of the page sources', () => {
  it('finds a cycle through a third folder and names the imports that make it', () => {
    const files = [
      { path: join(SRC, 'a', 'x.ts'), text: "import { y } from '../b/y';" },
      { path: join(SRC, 'b', 'y.ts'), text: "export { z } from '../c/z';" },
      { path: join(SRC, 'c', 'z.ts'), text: "import type { X } from '../a/x';\nimport './own';" },
    ];
    expect(folderCycles(folderGraph(files))).toEqual([
      ['a/x.ts imports b/y', 'b/y.ts imports c/z', 'c/z.ts imports a/x'],
    ]);
  });

  it('import one another in one direction only', () => {
    const files = sourceFiles(SRC).map((path) => ({ path, text: readFileSync(path, 'utf8') }));
    expect(folderCycles(folderGraph(files))).toEqual([]);
  });
});
