import { defineConfig, mergeConfig } from 'vitest/config';
import viteConfig from './vite.config';

// The page build's plugins and defines, with the test runner's settings.
export default mergeConfig(
  viteConfig,
  defineConfig({
    test: {
      environment: 'jsdom',
      globals: true,
      include: ['tests/unit/**/*.test.{ts,tsx}'],
      setupFiles: ['tests/unit/setup.ts'],
      restoreMocks: true,
    },
  }),
);
