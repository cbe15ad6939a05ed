import { readFileSync } from 'node:fs';
import { defineConfig } from 'vite';
import preact from '@preact/preset-vite';

// The application's one version is the project version of CMakeLists.txt.
const cmakeLists = readFileSync(new URL('../CMakeLists.txt', import.meta.url), 'utf8');
const version = /^project\(ostrel VERSION (\d+\.\d+\.\d+)/m.exec(cmakeLists)?.[1];
if (!version) throw new Error('CMakeLists.txt names no project(ostrel VERSION x.y.z)');

export default defineConfig({
  plugins: [preact()],
  define: { __OSTREL_VERSION__: JSON.stringify(version) },
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    // The shell serves every asset itself; nothing is inlined as a data URL,
    // so the security policy needs no data: source.
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    target: 'es2022',
  },
});
