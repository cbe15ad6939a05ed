import { useEffect, useState } from 'preact/hooks';
import { getVersion } from '../bridge';
import { ABOUT_INFO, BUILT_IN_VERSION } from './aboutInfo';
import { Modal } from './Modal';

export interface AboutModalProps {
  onClose: () => void;
}

export function AboutModal({ onClose }: AboutModalProps) {
  const [version, setVersion] = useState('…');

  useEffect(() => {
    let live = true;
    getVersion().then(
      (text) => live && setVersion(text),
      () => live && setVersion(BUILT_IN_VERSION),
    );
    return () => {
      live = false;
    };
  }, []);

  return (
    <Modal class="about-modal" labelledBy="about-title" onClose={onClose}>
      <div class="about-header">
        <div class="about-brand">
          <img class="about-icon" src="/app-icon.png" width={48} height={48} alt="" />
          <div>
            <p class="about-eyebrow">About</p>
            <h2 id="about-title">{ABOUT_INFO.name}</h2>
            <p class="about-desc">{ABOUT_INFO.description}</p>
          </div>
        </div>
        <button type="button" class="about-close" aria-label="Close" onClick={onClose}>
          ×
        </button>
      </div>
      <dl class="about-grid">
        <div>
          <dt>Version</dt>
          <dd>{version}</dd>
        </div>
        <div>
          <dt>Developer</dt>
          <dd>{ABOUT_INFO.nick}</dd>
        </div>
        <div>
          <dt>Email</dt>
          <dd>
            <a href={`mailto:${ABOUT_INFO.email}`}>{ABOUT_INFO.email}</a>
          </dd>
        </div>
        <div>
          <dt>Website</dt>
          <dd>
            <a href={ABOUT_INFO.website} target="_blank" rel="noopener noreferrer">
              {ABOUT_INFO.websiteLabel}
            </a>
          </dd>
        </div>
        <div>
          <dt>Stack</dt>
          <dd>{ABOUT_INFO.stack}</dd>
        </div>
        <div>
          <dt>Bundle ID</dt>
          <dd class="mono">{ABOUT_INFO.identifier}</dd>
        </div>
      </dl>
      <div class="about-footer">
        <button type="button" class="about-done" onClick={onClose}>
          Close
        </button>
      </div>
    </Modal>
  );
}
