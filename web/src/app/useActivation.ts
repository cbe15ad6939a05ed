import { useState } from 'preact/hooks';
import { getActiveProfile, updateProfile } from '../bridge';
import { gitValuesOf } from '../bridge/gitFields';
import type { ActiveProfileAnswer, Profile } from '../bridge/types';
import { isProfileActive } from '../views';
import { recordAfterActivation } from './activation';
import { quoted } from './quoted';
import { useRefState } from './useRefState';
import type { ShowToast } from './useToasts';

/** The live identity, the page's activations and the preview that leads to them. */
export function useActivation(showToast: ShowToast, mounted: { readonly current: boolean }) {
  const [activeProfile, setActiveProfile, activeRef] = useRefState<ActiveProfileAnswer | null>(null);
  const [syncing, setSyncing] = useState(false);
  // The callbacks test `inProgress`: the rendered `activating` lags behind.
  const [activating, setActivating, inProgress] = useRefState(false);
  // Cleared by the first confirmation, so a second one of the same preview does nothing.
  const [pendingActivation, setPendingActivation, pendingRef] = useRefState<Profile | null>(null);
  const isActive = (profile: Profile) => isProfileActive(profile, activeRef.current);

  const loadActiveProfile = async () => {
    if (inProgress.current) return;
    setSyncing(true);
    try {
      const answer = await getActiveProfile();
      if (!mounted.current) return;
      if (answer?.processingInProgress) return;
      if (answer?.error) {
        showToast('Could not retrieve active profile', 'error');
        return;
      }
      setActiveProfile(answer);
    } catch (failure) {
      console.error('Failed to load active profile:', failure);
      if (mounted.current) showToast('Could not retrieve active profile', 'error');
    } finally {
      if (mounted.current) setSyncing(false);
    }
  };

  const activateProfile = async (profile: Profile, options: { force?: boolean } = {}): Promise<void> => {
    if (inProgress.current) {
      showToast('Please wait, profile activation in progress', 'info');
      return;
    }
    if (!options.force && isActive(profile)) {
      showToast(`Profile ${quoted(profile.name)} is already active`, 'info');
      return;
    }
    setActivating(true);
    try {
      const answer = await updateProfile(gitValuesOf(profile));
      if (answer?.success) {
        setActiveProfile(recordAfterActivation(profile, activeRef.current));
        showToast(`Profile ${quoted(profile.name)} activated`, 'success');
        if (answer.warning) showToast(answer.warning, 'warning');
        getActiveProfile().then(
          (live) => {
            if (mounted.current && live && !live.processingInProgress && !live.error) setActiveProfile(live);
          },
          () => {},
        );
      } else {
        showToast(`Could not activate profile: ${answer?.error || 'Unknown error'}`, 'error');
      }
    } catch (failure) {
      console.error('Activation error:', failure);
      showToast('Error during profile activation', 'error');
    } finally {
      if (mounted.current) setActivating(false);
    }
  };

  const requestActivation = (profile: Profile) => {
    if (isActive(profile)) {
      showToast(`Profile ${quoted(profile.name)} is already active`, 'info');
      return;
    }
    setPendingActivation(profile);
  };

  const confirmActivation = () => {
    const profile = pendingRef.current;
    if (!profile) return;
    setPendingActivation(null);
    void activateProfile(profile);
  };

  return {
    activeProfile,
    syncing,
    activating,
    pendingActivation,
    inProgress,
    isActive,
    loadActiveProfile,
    activateProfile,
    requestActivation,
    confirmActivation,
    cancelActivation: () => setPendingActivation(null),
  };
}
