export function newProfileId(): string {
  const c = typeof crypto === 'undefined' ? undefined : crypto;
  if (c && typeof c.randomUUID === 'function') return c.randomUUID();
  const fraction = Math.random().toString(36);
  const dot = fraction.indexOf('.');
  const digits = dot >= 0 ? fraction.slice(dot + 1, dot + 9) : '';
  return `p_${Date.now()}_${digits}`;
}
