import { useRef } from 'preact/hooks';
import { exportProfiles, getProfiles, importProfilesFile, saveProfiles } from '../bridge';
import { failureText } from '../bridge/failureText';
import type { Profile } from '../bridge/types';
import { importOutcome, planImport, type ImportPlan } from './importPlan';
import { newProfileId } from './newProfileId';
import { quoted } from './quoted';
import type { AskConfirm } from './useConfirm';
import { useRefState } from './useRefState';
import { useOneAtATime } from '../views/useOneAtATime';
import type { ShowToast } from './useToasts';

export interface ProfileStoreNeeds {
  showToast: ShowToast;
  askConfirm: AskConfirm;
  /** Whether a stored profile is the live identity (it may not be deleted). */
  isActive: (profile: Profile) => boolean;
  mounted: { readonly current: boolean };
}

/** The stored profile list: loading it, and every change the page stores. */
export function useProfileStore({ showToast, askConfirm, isActive, mounted }: ProfileStoreNeeds) {
  // The newest list is `latest`, also between a store and the render that shows it.
  const [profiles, setProfiles, latest] = useRefState<Profile[]>([]);
  // The text of the last failed load; while set, the list was not read and nothing is stored.
  const [loadFailure, setLoadFailure, unread] = useRefState<string | null>(null);
  const saveChain = useRef<Promise<void>>(Promise.resolve());
  // Ids whose deletion is being stored; their Delete buttons wait for it.
  const [deleting, setDeletingIds, deletingNow] = useRefState<ReadonlySet<string>>(new Set());
  // One import or export file dialog at a time.
  const withFileDialog = useOneAtATime();

  const loadProfileList = async () => {
    try {
      const list = (await getProfiles()) ?? [];
      if (!mounted.current) return;
      setProfiles(list);
      setLoadFailure(null);
    } catch (failure) {
      console.error('Failed to load profiles:', failure);
      if (!mounted.current) return;
      setProfiles([]);
      setLoadFailure(failureText(failure) || 'Error loading profiles');
      showToast('Error loading profiles', 'error');
    }
  };

  // Each store reads the stored list afresh and applies its one change to it,
  // so profiles added outside the page and a store queued ahead both survive.
  // A change that answers null has nothing to store.
  const persistProfiles = (change: (stored: Profile[]) => Profile[] | null): Promise<void> => {
    const store = async () => {
      let list: Profile[] | null = null;
      let stored: Profile[] = [];
      try {
        // An empty list that stands for one never read must not replace the stored one.
        if (unread.current !== null) throw unread.current;
        stored = (await getProfiles()) ?? [];
        list = change(stored);
        if (list !== null) await saveProfiles(list);
      } catch (failure) {
        console.error('Failed to save profiles:', failure);
        showToast('Error saving profiles', 'error');
        throw failure;
      }
      setProfiles(list ?? stored);
    };
    const task = saveChain.current.then(store, store);
    saveChain.current = task.catch(() => {});
    return task;
  };

  const setDeleting = (id: string, on: boolean) => {
    const next = new Set(deletingNow.current);
    if (on) next.add(id);
    else next.delete(id);
    setDeletingIds(next);
  };

  const deleteProfile = async (id: string): Promise<void> => {
    const profile = latest.current.find((p) => p.id === id);
    if (!profile || deletingNow.current.has(id)) return;
    if (isActive(profile)) {
      showToast('Cannot delete the active profile', 'error');
      return;
    }
    const confirmed = await askConfirm({
      title: 'Delete profile?',
      message: `${quoted(profile.name)} (${profile.email}) will be removed. This cannot be undone.`,
      confirmLabel: 'Delete',
      danger: true,
    });
    if (!confirmed) return;
    setDeleting(id, true);
    try {
      await persistProfiles((stored) => stored.filter((p) => p.id !== id));
    } finally {
      if (mounted.current) setDeleting(id, false);
    }
    showToast(`Profile ${quoted(profile.name)} deleted`, 'success');
  };

  const exportAllProfiles = () => withFileDialog(exportNow);

  const exportNow = async () => {
    const list = latest.current;
    if (list.length === 0) {
      showToast('No profiles to export', 'warning');
      return;
    }
    try {
      const answer = await exportProfiles(list);
      if (answer == null) showToast('Export cancelled', 'info');
      else showToast(`Exported to ${answer.path}`, 'success', 4200);
    } catch (failure) {
      console.error('Export error:', failure);
      showToast('Failed to export profiles', 'error');
    }
  };

  const importFromFile = () => withFileDialog(importNow);

  const importNow = async () => {
    try {
      const answer = await importProfilesFile();
      if (answer == null) {
        showToast('Import cancelled', 'info');
        return;
      }
      const incoming = Array.isArray(answer.profiles) ? answer.profiles : [];
      let plan: ImportPlan = { taken: [], skipped: [] };
      await persistProfiles((stored) => {
        plan = planImport(stored, incoming, newProfileId);
        return plan.taken.length > 0 ? [...stored, ...plan.taken] : null;
      });
      for (const toast of importOutcome(plan)) showToast(toast.message, toast.type, toast.duration);
    } catch (failure) {
      console.error('Import error:', failure);
      showToast(failureText(failure) || 'Failed to import profiles', 'error');
    }
  };

  return { profiles, loadFailure, deleting, latest, loadProfileList, persistProfiles, deleteProfile, exportAllProfiles, importFromFile };
}
