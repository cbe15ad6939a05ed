// The page root imports the views by these names.
export { ActiveProfile, type ActiveProfileProps } from './ActiveProfile';
export { ProfileList, rowEntryDelayMs, type ProfileListProps } from './ProfileList';
export { QuickSwitch, type QuickSwitchProps } from './QuickSwitch';
export { isProfileActive } from './isProfileActive';
export { filterProfiles } from './profileFilter';
export { ProfileForm, type ProfileFormProps } from './ProfileForm';
export {
  EMPTY_FORM_VALUES,
  FORM_TABS,
  FOLDER_ERROR,
  FormTab,
  formValuesToProfile,
  isAbsoluteFolder,
  profileToFormValues,
  pullModeFromRebase,
  type ProfileDraft,
  type ProfileFormValues,
} from './profileFormValues';
export { DEFAULT_SSH_TEST_HOST, SSH_TEST_HOSTS } from './formOptions';
export { DiffModal, type DiffModalProps } from './DiffModal';
export {
  DIFF_FIELDS,
  UNCHANGED_TEXT,
  buildDiffRows,
  diffSummary,
  formatDiffValue,
  isEmptyValue,
  type DiffField,
  type DiffRow,
} from './diffRows';
export { ConfirmModal, type ConfirmModalProps } from './ConfirmModal';
export { escapeStack, useEscapeToClose } from './useEscapeToClose';
export { SettingsModal, type SettingsModalProps } from './SettingsModal';
export { MODIFIER_KEYS, shortcutFromKeyEvent, type KeyPress } from './shortcut';
export { AboutModal, type AboutModalProps } from './AboutModal';
export { ABOUT_INFO } from './aboutInfo';
