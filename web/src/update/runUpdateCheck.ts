import { checkForUpdate, UpdateCheckError } from './check';
import type { UpdateOffer } from './types';

/** The kinds of toast the check asks the page to show. */
export type UpdateToastType = 'success' | 'info' | 'warning';

export interface UpdateCheckHooks {
  showToast: (message: string, type: UpdateToastType) => void;
  setOffer: (offer: UpdateOffer) => void;
}

/** The page root's update check; never fails. A silent check shows only the dialog. */
export async function runUpdateCheck(options: { silent: boolean }, hooks: UpdateCheckHooks): Promise<void> {
  try {
    const offer = await checkForUpdate();
    if (!offer) {
      if (!options.silent) hooks.showToast('You are on the latest version', 'success');
      return;
    }
    hooks.setOffer(offer);
    if (!options.silent && !offer.forced) hooks.showToast(`Update ${offer.latestVersion} available`, 'info');
  } catch (failure) {
    if (options.silent) return;
    const text = failure instanceof UpdateCheckError ? failure.message : 'Could not check for updates';
    hooks.showToast(text, 'warning');
  }
}
