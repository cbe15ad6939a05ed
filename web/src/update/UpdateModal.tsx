import { useEffect, useRef, useState } from 'preact/hooks';
import { describeFailure } from '../bridge/failureText';
import { Modal } from '../views/Modal';
import { installUpdate, openUpdateDownload } from './install';
import type { UpdateOffer, UpdateProgressEvent } from './types';

export interface UpdateModalProps {
  offer: UpdateOffer;
  onDismiss: () => void;
}


/** Tracks the byte count of one download and words it for the progress line. */
function progressTracker(show: (text: string) => void) {
  let total = 0;
  let received = 0;
  const downloading = () => {
    if (total <= 0) return 'Downloading…';
    const percent = Math.min(100, Math.round((received * 100) / total));
    return `Downloading… ${percent}%`;
  };
  return (message: UpdateProgressEvent) => {
    if (message.event === 'Started') {
      total = Number(message.data?.contentLength ?? 0) || 0;
      show(downloading());
    } else if (message.event === 'Progress') {
      received += Number(message.data?.chunkLength ?? 0) || 0;
      show(downloading());
    } else if (message.event === 'Finished') {
      show('Installing and restarting…');
    }
  };
}

export function UpdateModal({ offer, onDismiss }: UpdateModalProps) {
  const [busy, setBusy] = useState(false);
  const [progress, setProgress] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  // Once an install of a forced update has failed, the user may leave: the
  // channel and manifest are not signed, so whoever alters them could
  // otherwise offer a refused package and lock the window for good.
  const [installFailed, setInstallFailed] = useState(false);
  const startedByItself = useRef(false);
  // The install started automatically belongs to the offer of that moment.
  const offerRef = useRef(offer);
  offerRef.current = offer;

  const mustStay = offer.forced && !installFailed;
  const locked = mustStay || busy;
  const dismiss = () => {
    if (!locked) onDismiss();
  };

  const install = async () => {
    setBusy(true);
    setError(null);
    setProgress('Starting download…');
    try {
      await installUpdate(offerRef.current, progressTracker(setProgress));
      // Busy stays on while the application restarts.
    } catch (failure) {
      setError(describeFailure(failure));
      setInstallFailed(true);
      setBusy(false);
      setProgress(null);
    }
  };

  const openDownload = async () => {
    setBusy(true);
    setError(null);
    try {
      await openUpdateDownload(offerRef.current);
      setProgress('Download opened in your browser.');
    } catch (failure) {
      setError(describeFailure(failure));
    }
    setBusy(false);
  };

  useEffect(() => {
    if (startedByItself.current) return;
    if (!offer.updater || !(offer.forced || offer.recommended)) return;
    startedByItself.current = true;
    void install();
  }, [offer.updater, offer.forced, offer.recommended]);

  const kind = offer.forced ? 'forced' : offer.recommended ? 'recommended' : 'available';
  const eyebrow = { forced: 'Required', recommended: 'Recommended', available: 'Available' }[kind];
  const title = { forced: 'Required update', recommended: 'Update recommended', available: 'Update available' }[kind];

  let action;
  if (offer.updater) {
    action = (
      <button type="button" class="update-now" disabled={busy} onClick={() => void install()}>
        {busy ? 'Updating…' : 'Update now'}
      </button>
    );
  } else if (offer.downloadUrl) {
    action = (
      <button type="button" class="update-now" disabled={busy} onClick={() => void openDownload()}>
        {busy ? 'Opening…' : 'Download update'}
      </button>
    );
  } else {
    action = (
      <button type="button" class="update-now" disabled>
        Update unavailable
      </button>
    );
  }

  return (
    <Modal class="update-modal" labelledBy="update-title" onClose={dismiss} escape={!locked}>
      <div class="update-header">
        <div>
          <p class="update-eyebrow">{eyebrow}</p>
          <h2 id="update-title">{title}</h2>
          <p class="update-sub">
            {offer.currentVersion} → {offer.latestVersion}
          </p>
        </div>
        {!locked && (
          <button type="button" class="update-close" aria-label="Close" onClick={dismiss}>
            ×
          </button>
        )}
      </div>
      {offer.notes ? (
        <div class="update-notes">
          <p class="update-notes-label">What's new</p>
          <p class="update-notes-body">{offer.notes}</p>
        </div>
      ) : (
        <p class="update-sub">
          {offer.forced
            ? 'Please install this update to continue using Ostrel.'
            : 'A newer version is ready to install.'}
        </p>
      )}
      {progress && <p class="update-progress">{progress}</p>}
      {error && <p class="update-error">{error}</p>}
      <div class="update-actions">
        {!mustStay && (
          <button type="button" class="update-later" disabled={busy} onClick={dismiss}>
            Later
          </button>
        )}
        {action}
      </div>
      {!offer.updater && (
        <p class="update-help">
          {offer.downloadUrl
            ? 'In-app install is not ready for this platform yet. Use Download update to get the installer.'
            : 'In-app installer is not available for this build.'}
        </p>
      )}
    </Modal>
  );
}
