import { describe, expect, it, vi } from 'vitest';
import { newProfileId } from '../../src/app/newProfileId';

describe('newProfileId', () => {
  it('is a random version-4 UUID where the browser offers one', () => {
    const ids = new Set(Array.from({ length: 50 }, newProfileId));
    expect(ids.size).toBe(50);
    for (const id of ids) expect(id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
  });

  it.each([
    { random: 0.123456789, tail: '4fzzzxjy' },
    { random: 0.5, tail: 'i' },
  ])('falls back to the time and base-36 digits of $random', ({ random, tail }) => {
    vi.stubGlobal('crypto', {});
    vi.spyOn(Date, 'now').mockReturnValue(1765944000000);
    vi.spyOn(Math, 'random').mockReturnValue(random);
    expect(newProfileId()).toBe(`p_1765944000000_${tail}`);
    vi.unstubAllGlobals();
  });
});
