export * from './types';
export * from './commands';
export { DEFAULT_SETTINGS, isMacPlatform } from './platform';
export {
  checkUpdater,
  downloadAndInstallUpdate,
  getVersion,
  isDesktopApp,
  listen,
} from './shell';
export type { OstrelIpc, OstrelShell } from './shell';
