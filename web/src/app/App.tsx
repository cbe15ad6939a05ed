import { useEffect, useState } from 'preact/hooks';
import { DEFAULT_SETTINGS, getSettings, saveSettings } from '../bridge';
import type { AppSettings, Profile } from '../bridge/types';
import {
  AboutModal,
  ActiveProfile,
  ConfirmModal,
  DiffModal,
  ProfileForm,
  ProfileList,
  QuickSwitch,
  SettingsModal,
} from '../views';
import type { ProfileDraft } from '../views';
import { runUpdateCheck, UpdateModal, useUpdateSchedule } from '../update';
import type { UpdateOffer } from '../update';
import { AppHeader } from './AppHeader';
import { newProfileId } from './newProfileId';
import { quoted } from './quoted';
import { applyTheme, watchSystemScheme } from './theme';
import { ToastContainer } from './Toast';
import { useActivation } from './useActivation';
import { useConfirm } from './useConfirm';
import { useMounted } from '../views/useMounted';
import { useProfileStore } from './useProfileStore';
import { useRefState } from './useRefState';
import { useShellEvents } from './useShellEvents';
import { useToasts } from './useToasts';

export function App() {
  const [settings, setSettings] = useState<AppSettings>(DEFAULT_SETTINGS);
  const [formOpen, setFormOpen] = useState(false);
  const [aboutOpen, setAboutOpen] = useState(false);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [quickSwitchOpen, setQuickSwitchOpen] = useState(false);
  const [ready, setReady] = useState(false);
  const [updateOffer, setUpdateOffer, currentOffer] = useRefState<UpdateOffer | null>(null);

  const mounted = useMounted();
  const { toasts, showToast, removeToast } = useToasts();
  const { confirmRequest, askConfirm, answerConfirm } = useConfirm();
  const activation = useActivation(showToast, mounted);
  const store = useProfileStore({ showToast, askConfirm, isActive: activation.isActive, mounted });

  // Read after the store's await, where a render's copy may be stale.
  const [editingProfile, setEditingProfile, editingRef] = useRefState<Profile | null>(null);

  const openForm = (profile: Profile | null) => {
    setEditingProfile(profile);
    setFormOpen(true);
  };

  const saveProfileFromForm = async (values: ProfileDraft): Promise<void> => {
    const list = store.latest.current;
    const editing = editingRef.current;
    const saved: Profile = { ...values, id: editing ? editing.id : newProfileId() };
    if (!values.description) delete saved.description;
    await store.persistProfiles((stored) =>
      // An edited profile removed from the file meanwhile is stored again, not dropped.
      editing && stored.some((p) => p.id === editing.id)
        ? stored.map((p) => (p.id === editing.id ? saved : p))
        : [...stored, saved],
    );
    setFormOpen(false);
    if (editing) {
      showToast(`Profile ${quoted(saved.name)} updated`, 'success');
      const before = list.find((p) => p.id === editing.id);
      if (before && activation.isActive(before)) {
        await activation.activateProfile(saved, { force: true });
      }
    } else {
      showToast(`Profile ${quoted(saved.name)} added`, 'success');
    }
    setEditingProfile(null);
  };

  const refreshActiveProfile = () => {
    if (activation.inProgress.current) {
      showToast('Please wait, an operation is in progress', 'info');
      return;
    }
    if (store.loadFailure !== null) void store.loadProfileList();
    void activation.loadActiveProfile();
  };

  const saveSettingsAndApply = async (next: AppSettings): Promise<void> => {
    const answer = await saveSettings(next);
    const stored = answer?.settings ?? next;
    setSettings(stored);
    applyTheme(stored.theme);
    if (answer?.warning) showToast(`Settings saved, but: ${answer.warning}`, 'warning', 6000);
    else showToast('Settings saved', 'success');
  };

  const checkForUpdates = (options: { silent: boolean }) =>
    runUpdateCheck(options, {
      showToast: (message, type) => {
        if (mounted.current) showToast(message, type);
      },
      setOffer: (offer) => {
        if (mounted.current) setUpdateOffer(offer);
      },
    });
  useUpdateSchedule(ready, () => void checkForUpdates({ silent: true }), () => currentOffer.current != null);

  useShellEvents({
    quickSwitch: () => setQuickSwitchOpen(true),
    trayToast: (text) => showToast(text, 'info'),
    profileActivated: () => {
      void activation.loadActiveProfile();
      void store.loadProfileList();
    },
  });

  useEffect(() => {
    (async () => {
      try {
        const stored = await getSettings();
        if (!mounted.current) return;
        setSettings(stored);
        applyTheme(stored.theme);
      } catch {
        if (!mounted.current) return;
        applyTheme('system');
      }
      await Promise.all([store.loadProfileList(), activation.loadActiveProfile()]);
      if (mounted.current) setReady(true);
    })();
  }, []);

  useEffect(() => {
    if (settings.theme !== 'system') return undefined;
    return watchSystemScheme(() => applyTheme('system'));
  }, [settings.theme]);

  const { activeProfile, activating, syncing, pendingActivation } = activation;
  return (
    <div class={ready ? 'app' : 'app app--loading'}>
      <div class="app-atmosphere" aria-hidden="true" />
      <AppHeader
        syncing={syncing}
        activating={activating}
        onImport={() => void store.importFromFile()}
        onExport={() => void store.exportAllProfiles()}
        onSettings={() => setSettingsOpen(true)}
        onAbout={() => setAboutOpen(true)}
        onRefresh={refreshActiveProfile}
        onNewProfile={() => openForm(null)}
      />
      {(syncing || activating) && (
        <div class="status-strip" role="status">
          <span class="status-dot" />
          {activating ? 'Applying profile to git…' : 'Reading git config…'}
        </div>
      )}
      {/* Scrolls in a short window: a named stop of its own so the keys can scroll it. */}
      <main class="app-main" tabIndex={0} aria-label="Identity and profiles">
        <section class="panel panel-active" aria-label="Active identity">
          <ActiveProfile profile={activeProfile} />
        </section>
        <section class="panel panel-list">
          <div class="panel-heading">
            <h2>Profiles</h2>
            <span class="panel-meta">{store.profiles.length}</span>
          </div>
          <ProfileList
            profiles={store.profiles}
            loadFailure={store.loadFailure}
            activeProfile={activeProfile}
            onActivate={activation.requestActivation}
            onEdit={openForm}
            // A failed store was already reported by its toast.
            onDelete={(id) => void store.deleteProfile(id).catch(() => {})}
            deleting={store.deleting}
            isActivating={activating}
          />
        </section>
      </main>

      {formOpen && (
        <ProfileForm
          profile={editingProfile}
          onSave={saveProfileFromForm}
          onCancel={() => {
            setFormOpen(false);
            setEditingProfile(null);
          }}
        />
      )}
      {pendingActivation && (
        <DiffModal
          current={activeProfile}
          next={pendingActivation}
          onCancel={activation.cancelActivation}
          onConfirm={activation.confirmActivation}
        />
      )}
      {quickSwitchOpen && (
        <QuickSwitch
          profiles={store.profiles}
          activeProfile={activeProfile}
          onClose={() => setQuickSwitchOpen(false)}
          onSelect={(profile) => {
            setQuickSwitchOpen(false);
            activation.requestActivation(profile);
          }}
        />
      )}
      {settingsOpen && (
        <SettingsModal
          settings={settings}
          onSave={saveSettingsAndApply}
          onClose={() => setSettingsOpen(false)}
          onCheckUpdates={() => checkForUpdates({ silent: false })}
        />
      )}
      {updateOffer && (
        <UpdateModal
          offer={updateOffer}
          onDismiss={() => setUpdateOffer(null)}
        />
      )}
      {aboutOpen && <AboutModal onClose={() => setAboutOpen(false)} />}
      {confirmRequest && (
        <ConfirmModal
          title={confirmRequest.title}
          message={confirmRequest.message}
          confirmLabel={confirmRequest.confirmLabel}
          danger={confirmRequest.danger}
          onConfirm={() => answerConfirm(true)}
          onCancel={() => answerConfirm(false)}
        />
      )}
      <ToastContainer toasts={toasts} removeToast={removeToast} />
    </div>
  );
}
