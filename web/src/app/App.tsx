import { useEffect, useRef, useState } from 'preact/hooks';
import {
  DEFAULT_SETTINGS,
  EVENT_PROFILE_ACTIVATED,
  EVENT_QUICK_SWITCH,
  EVENT_TRAY_TOAST,
  exportProfiles,
  getActiveProfile,
  getProfiles,
  getSettings,
  importProfilesFile,
  isDesktopApp,
  listen,
  saveProfiles,
  saveSettings,
  updateProfile,
} from '../bridge';
import type { ActiveProfileAnswer, AppSettings, Profile, ShellEvent, Unlisten } from '../bridge/types';
import {
  AboutModal,
  ActiveProfile,
  ConfirmModal,
  DiffModal,
  isProfileActive,
  ProfileForm,
  ProfileList,
  QuickSwitch,
  SettingsModal,
} from '../views';
import type { ProfileDraft } from '../views';
import { runUpdateCheck, UpdateModal, useUpdateSchedule } from '../update';
import type { UpdateOffer } from '../update';
import { recordAfterActivation, toUpdateProfileInput } from './activation';
import { failureText } from '../bridge/failureText';
import { importOutcome, planImport } from './importPlan';
import { newProfileId } from './newProfileId';
import { applyTheme, watchSystemScheme } from './theme';
import { DEFAULT_TOAST_MS, ToastContainer, type ToastItem, type ToastType } from './Toast';

export interface ConfirmRequest {
  title: string;
  message: string;
  confirmLabel: string;
  danger: boolean;
  resolve: (answer: boolean) => void;
}

const quoted = (name: string) => `"${name}"`;

export function App() {
  const [profiles, setProfiles] = useState<Profile[]>([]);
  const [activeProfile, setActiveProfileState] = useState<ActiveProfileAnswer | null>(null);
  const [settings, setSettings] = useState<AppSettings>(DEFAULT_SETTINGS);
  const [formOpen, setFormOpen] = useState(false);
  const [aboutOpen, setAboutOpen] = useState(false);
  const [settingsOpen, setSettingsOpen] = useState(false);
  const [quickSwitchOpen, setQuickSwitchOpen] = useState(false);
  const [pendingActivation, setPendingActivation] = useState<Profile | null>(null);
  const [editingProfile, setEditingProfileState] = useState<Profile | null>(null);
  const [syncing, setSyncing] = useState(false);
  const [activating, setActivating] = useState(false);
  const [toasts, setToasts] = useState<ToastItem[]>([]);
  const [ready, setReady] = useState(false);
  const [confirmRequest, setConfirmRequest] = useState<ConfirmRequest | null>(null);
  const [updateOffer, setUpdateOffer] = useState<UpdateOffer | null>(null);

  const activationInProgress = useRef(false);
  const latestProfiles = useRef<Profile[]>([]);
  const saveChain = useRef<Promise<void>>(Promise.resolve());
  // Callbacks run after awaits; they read these rather than a render's stale copy.
  const activeRef = useRef<ActiveProfileAnswer | null>(null);
  const editingRef = useRef<Profile | null>(null);
  const alive = useRef(true);
  const openQuestion = useRef<ConfirmRequest | null>(null);

  latestProfiles.current = profiles;
  const currentOffer = useRef<UpdateOffer | null>(null);
  currentOffer.current = updateOffer;

  const setActiveProfile = (record: ActiveProfileAnswer | null) => {
    activeRef.current = record;
    setActiveProfileState(record);
  };
  const setEditingProfile = (profile: Profile | null) => {
    editingRef.current = profile;
    setEditingProfileState(profile);
  };

  const showToast = (message: string, type: ToastType = 'info', duration: number = DEFAULT_TOAST_MS) => {
    const item: ToastItem = { id: Date.now() + Math.floor(Math.random() * 1000), message, type, duration };
    setToasts((list) => [...list, item]);
  };
  const removeToast = (id: number) => setToasts((list) => list.filter((t) => t.id !== id));

  const askConfirm = (request: Omit<ConfirmRequest, 'resolve'>) =>
    new Promise<boolean>((resolve) => {
      // One question at a time: a question still open is answered "no".
      openQuestion.current?.resolve(false);
      const question = { ...request, resolve };
      openQuestion.current = question;
      setConfirmRequest(question);
    });
  const answerConfirm = (answer: boolean) => {
    const question = openQuestion.current;
    openQuestion.current = null;
    setConfirmRequest(null);
    question?.resolve(answer);
  };

  const loadProfileList = async () => {
    try {
      const list = (await getProfiles()) ?? [];
      if (!alive.current) return;
      latestProfiles.current = list;
      setProfiles(list);
    } catch (failure) {
      console.error('Failed to load profiles:', failure);
      if (!alive.current) return;
      latestProfiles.current = [];
      setProfiles([]);
      showToast('Error loading profiles', 'error');
    }
  };

  const loadActiveProfile = async () => {
    if (activationInProgress.current) return;
    setSyncing(true);
    try {
      const answer = await getActiveProfile();
      if (!alive.current) return;
      if (answer?.processingInProgress) return;
      if (answer?.error) {
        showToast('Could not retrieve active profile', 'error');
        return;
      }
      setActiveProfile(answer);
    } catch (failure) {
      console.error('Failed to load active profile:', failure);
      if (alive.current) showToast('Could not retrieve active profile', 'error');
    } finally {
      if (alive.current) setSyncing(false);
    }
  };

  // A store that waits behind another applies its change to the list that one
  // stored, so two overlapping changes (a delete during an import) both survive.
  const persistProfiles = (change: Profile[] | ((stored: Profile[]) => Profile[])): Promise<void> => {
    const store = async () => {
      const list = typeof change === 'function' ? change(latestProfiles.current) : change;
      try {
        await saveProfiles(list);
      } catch (failure) {
        console.error('Failed to save profiles:', failure);
        showToast('Error saving profiles', 'error');
        throw failure;
      }
      latestProfiles.current = list;
      setProfiles(list);
    };
    const task = saveChain.current.then(store, store);
    saveChain.current = task.catch(() => {});
    return task;
  };

  const deleteProfile = async (id: string): Promise<void> => {
    const profile = latestProfiles.current.find((p) => p.id === id);
    if (!profile) return;
    if (isProfileActive(profile, activeRef.current)) {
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
    await persistProfiles((stored) => stored.filter((p) => p.id !== id));
    showToast(`Profile ${quoted(profile.name)} deleted`, 'success');
  };

  const activateProfile = async (profile: Profile, options: { force?: boolean } = {}): Promise<void> => {
    if (activationInProgress.current) {
      showToast('Please wait, profile activation in progress', 'info');
      return;
    }
    if (!options.force && isProfileActive(profile, activeRef.current)) {
      showToast(`Profile ${quoted(profile.name)} is already active`, 'info');
      return;
    }
    activationInProgress.current = true;
    setActivating(true);
    try {
      const answer = await updateProfile(toUpdateProfileInput(profile));
      if (answer?.success) {
        setActiveProfile(recordAfterActivation(profile, activeRef.current));
        showToast(`Profile ${quoted(profile.name)} activated`, 'success');
        if (answer.warning) showToast(answer.warning, 'warning');
        getActiveProfile().then(
          (live) => {
            if (alive.current && live && !live.processingInProgress && !live.error) setActiveProfile(live);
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
      activationInProgress.current = false;
      if (alive.current) setActivating(false);
    }
  };

  const requestActivation = (profile: Profile) => {
    if (isProfileActive(profile, activeRef.current)) {
      showToast(`Profile ${quoted(profile.name)} is already active`, 'info');
      return;
    }
    setPendingActivation(profile);
  };

  const saveProfileFromForm = async (values: ProfileDraft): Promise<void> => {
    const list = latestProfiles.current;
    const editing = editingRef.current;
    const withId = (id: string): Profile => {
      const saved: Profile = { ...values, id };
      if (!values.description) delete saved.description;
      return saved;
    };
    const saved = withId(editing ? editing.id : newProfileId());
    await persistProfiles((stored) =>
      editing ? stored.map((p) => (p.id === editing.id ? saved : p)) : [...stored, saved],
    );
    setFormOpen(false);
    if (editing) {
      showToast(`Profile ${quoted(saved.name)} updated`, 'success');
      const before = list.find((p) => p.id === editing.id);
      if (before && isProfileActive(before, activeRef.current)) {
        await activateProfile(saved, { force: true });
      }
    } else {
      showToast(`Profile ${quoted(saved.name)} added`, 'success');
    }
    setEditingProfile(null);
  };

  const exportAllProfiles = async () => {
    const list = latestProfiles.current;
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

  const importFromFile = async () => {
    try {
      const answer = await importProfilesFile();
      if (answer == null) {
        showToast('Import cancelled', 'info');
        return;
      }
      const incoming = Array.isArray(answer.profiles) ? answer.profiles : [];
      const plan = planImport(latestProfiles.current, incoming, newProfileId);
      if (plan.taken.length > 0) {
        await persistProfiles((stored) => [...stored, ...plan.taken]);
      }
      for (const toast of importOutcome(plan)) showToast(toast.message, toast.type, toast.duration);
    } catch (failure) {
      console.error('Import error:', failure);
      showToast(failureText(failure) || 'Failed to import profiles', 'error');
    }
  };

  const refreshActiveProfile = () => {
    if (activationInProgress.current) {
      showToast('Please wait, an operation is in progress', 'info');
      return;
    }
    void loadActiveProfile();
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
        if (alive.current) showToast(message, type);
      },
      setOffer: (offer) => {
        if (alive.current) setUpdateOffer(offer);
      },
    });
  useUpdateSchedule(ready, () => void checkForUpdates({ silent: true }), () => currentOffer.current != null);

  // Event handlers are registered once; they reach the newest operations here.
  const ops = useRef({ loadActiveProfile, loadProfileList, showToast });
  ops.current = { loadActiveProfile, loadProfileList, showToast };

  useEffect(() => {
    alive.current = true;
    (async () => {
      try {
        const stored = await getSettings();
        if (!alive.current) return;
        setSettings(stored);
        applyTheme(stored.theme);
      } catch {
        if (!alive.current) return;
        applyTheme('system');
      }
      await Promise.all([ops.current.loadProfileList(), ops.current.loadActiveProfile()]);
      if (alive.current) setReady(true);
    })();
    return () => {
      alive.current = false;
    };
  }, []);

  useEffect(() => {
    if (!isDesktopApp()) return undefined;
    let ended = false;
    const undo: Unlisten[] = [];
    const subscriptions: Array<[string, (event: ShellEvent<unknown>) => void]> = [
      [EVENT_QUICK_SWITCH, () => setQuickSwitchOpen(true)],
      [EVENT_TRAY_TOAST, (event) => ops.current.showToast(String(event.payload ?? ''), 'info')],
      [
        EVENT_PROFILE_ACTIVATED,
        () => {
          void ops.current.loadActiveProfile();
          void ops.current.loadProfileList();
        },
      ],
    ];
    (async () => {
      for (const [name, handler] of subscriptions) {
        const unlisten = await listen(name, (event) => {
          if (!ended) handler(event);
        });
        if (ended) {
          unlisten();
          return;
        }
        undo.push(unlisten);
      }
    })().catch(() => {
      // A failed subscription leaves the later ones unmade.
    });
    return () => {
      ended = true;
      for (const unlisten of undo) unlisten();
    };
  }, []);

  useEffect(() => {
    if (settings.theme !== 'system') return undefined;
    return watchSystemScheme(() => applyTheme('system'));
  }, [settings.theme]);

  return (
    <div class={ready ? 'app' : 'app app--loading'}>
      <div class="app-atmosphere" aria-hidden="true" />
      <header class="app-header">
        <div class="brand-block">
          <img class="brand-icon" src="/app-icon.png" width={36} height={36} alt="" draggable={false} />
          <h1>Ostrel</h1>
        </div>
        <div class="header-actions">
          <div class="toolbar">
            <button type="button" class="btn btn-ghost" onClick={() => void importFromFile()}>
              Import
            </button>
            <button type="button" class="btn btn-ghost" onClick={() => void exportAllProfiles()}>
              Export
            </button>
            <button type="button" class="btn btn-ghost" onClick={() => setSettingsOpen(true)}>
              Settings
            </button>
            <button type="button" class="btn btn-ghost" onClick={() => setAboutOpen(true)}>
              About
            </button>
          </div>
          <button
            type="button"
            class="btn btn-refresh"
            disabled={activating || syncing}
            onClick={refreshActiveProfile}
          >
            {syncing ? 'Syncing…' : 'Refresh'}
          </button>
          <button
            type="button"
            class="btn btn-primary"
            onClick={() => {
              setEditingProfile(null);
              setFormOpen(true);
            }}
          >
            New profile
          </button>
        </div>
      </header>
      {(syncing || activating) && (
        <div class="status-strip" role="status">
          <span class="status-dot" />
          {activating ? 'Applying profile to git…' : 'Reading git config…'}
        </div>
      )}
      <main class="app-main">
        <section class="panel panel-active">
          <ActiveProfile profile={activeProfile} />
        </section>
        <section class="panel panel-list">
          <div class="panel-heading">
            <h2>Profiles</h2>
            <span class="panel-meta">{profiles.length}</span>
          </div>
          <ProfileList
            profiles={profiles}
            activeProfile={activeProfile}
            onActivate={requestActivation}
            onEdit={(profile) => {
              setEditingProfile(profile);
              setFormOpen(true);
            }}
            // A failed store was already reported by its toast.
            onDelete={(id) => void deleteProfile(id).catch(() => {})}
            isActivating={activating}
          />
        </section>
      </main>

      {formOpen && (
        <div class="overlay" role="presentation" onClick={() => setFormOpen(false)}>
          <div
            class="form-popup"
            role="dialog"
            aria-modal="true"
            aria-label={editingProfile ? 'Edit Profile' : 'Add New Profile'}
            onClick={(event) => event.stopPropagation()}
          >
            <ProfileForm
              profile={editingProfile}
              onSave={saveProfileFromForm}
              onCancel={() => {
                setFormOpen(false);
                setEditingProfile(null);
              }}
            />
          </div>
        </div>
      )}
      {pendingActivation && (
        <DiffModal
          current={activeProfile}
          next={pendingActivation}
          onCancel={() => setPendingActivation(null)}
          onConfirm={() => {
            const profile = pendingActivation;
            setPendingActivation(null);
            void activateProfile(profile);
          }}
        />
      )}
      {quickSwitchOpen && (
        <QuickSwitch
          profiles={profiles}
          activeProfile={activeProfile}
          onClose={() => setQuickSwitchOpen(false)}
          onSelect={(profile) => {
            setQuickSwitchOpen(false);
            requestActivation(profile);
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
          onDismiss={() => {
            if (!updateOffer.forced) setUpdateOffer(null);
          }}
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
