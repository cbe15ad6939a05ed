export { checkForUpdate, fetchUpdateChannel, UPDATE_BASE_URL, UPDATE_CHANNEL_URL, UPDATE_CHECK_INTERVAL_MS } from './check';
export { pickDownloadUrl } from './downloadUrl';
export { installUpdate, openUpdateDownload } from './install';
export { runUpdateCheck } from './runUpdateCheck';
export type { UpdateCheckHooks } from './runUpdateCheck';
export type { UpdateChannel, UpdateMode, UpdateOffer, UpdatePackage, UpdateProgressEvent } from './types';
export { UpdateModal } from './UpdateModal';
export { useUpdateSchedule } from './useUpdateSchedule';
export { isOlderVersion, parseVersion } from './version';
