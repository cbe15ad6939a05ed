import { cleanup } from '@testing-library/preact';
import { afterEach } from 'vitest';
import { takeBackHandedOverPage } from '../../src/views/Modal';

afterEach(() => {
  // A dialog closed by the test leaves a timer that would fire after the
  // test's document is gone.
  takeBackHandedOverPage();
  cleanup();
  delete (window as unknown as Record<string, unknown>).__OSTREL__;
  delete (window as unknown as Record<string, unknown>).__OSTREL_IPC__;
  localStorage.clear();
});
