import type { Profile } from '../bridge/types';
import type { ToastType } from './Toast';

// Trimming means Unicode White_Space at both ends, as everywhere else in the system.
const EDGE_SPACE = /^\p{White_Space}+|\p{White_Space}+$/gu;

function folded(text: unknown): string {
  return String(text ?? '').replace(EDGE_SPACE, '').toLowerCase();
}

/** Name and e-mail, trimmed and lower-cased: the same person imported twice. */
export function duplicateKey(profile: Pick<Profile, 'name' | 'email'>): string {
  return `${folded(profile.name)}::${folded(profile.email)}`;
}

export interface ImportPlan {
  taken: Profile[];
  skipped: Array<Pick<Profile, 'name' | 'email'>>;
}

/**
 * Splits an imported list into profiles to add (fresh ids, no folders: folder
 * rules never come in by import) and duplicates of known or earlier ones.
 */
export function planImport(known: Profile[], incoming: Profile[], makeId: () => string): ImportPlan {
  const keys = new Set(known.map(duplicateKey));
  const plan: ImportPlan = { taken: [], skipped: [] };
  for (const profile of incoming) {
    const key = duplicateKey(profile);
    if (keys.has(key)) {
      plan.skipped.push({ name: profile.name, email: profile.email });
      continue;
    }
    keys.add(key);
    const { directories: _folders, ...rest } = profile;
    plan.taken.push({ ...rest, id: makeId() });
  }
  return plan;
}

export interface ToastSpec {
  message: string;
  type: ToastType;
  duration: number;
}

export function importOutcome({ taken, skipped }: ImportPlan): ToastSpec[] {
  const n = taken.length;
  const m = skipped.length;
  const list = skipped.map((p) => `• ${p.name} · ${p.email}`).join('\n');
  if (n > 0 && m === 0) {
    return [{ message: `${n} ${n === 1 ? 'profile' : 'profiles'} imported`, type: 'success', duration: 4200 }];
  }
  if (n > 0) {
    return [
      { message: `${n} imported · ${m} skipped (already exist)`, type: 'success', duration: 4200 },
      { message: `Skipped duplicates:\n${list}`, type: 'warning', duration: Math.min(12000, 4000 + 900 * m) },
    ];
  }
  if (m > 0) {
    return [
      {
        message: `No new profiles imported. Already exist:\n${list}`,
        type: 'warning',
        duration: Math.min(12000, 4500 + 900 * m),
      },
    ];
  }
  return [{ message: 'No profiles to import', type: 'warning', duration: 4500 }];
}
