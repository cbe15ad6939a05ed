export const ABOUT_INFO = {
  name: 'Ostrel',
  nick: 'tandrevik',
  email: 'hello@tandrevik.dev',
  website: 'https://tandrevik.dev',
  websiteLabel: 'tandrevik.dev',
  description: 'Switch global Git identity and config profiles safely across your machines.',
  stack: 'WebKitGTK 2 · Preact · TypeScript',
  identifier: 'com.tandrevik.ostrel',
} as const;

// The project version of CMakeLists.txt, put in by the page build (vite.config.ts).
declare const __OSTREL_VERSION__: string;

/** The built-in configuration's version, shown when the shell cannot be asked. */
export const BUILT_IN_VERSION = __OSTREL_VERSION__;
