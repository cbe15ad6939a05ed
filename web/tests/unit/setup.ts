import { cleanup } from '@testing-library/preact';
import { afterEach } from 'vitest';

afterEach(() => {
  cleanup();
  delete (window as unknown as Record<string, unknown>).__OSTREL__;
  delete (window as unknown as Record<string, unknown>).__OSTREL_IPC__;
  localStorage.clear();
});
