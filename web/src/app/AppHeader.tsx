export interface AppHeaderProps {
  syncing: boolean;
  activating: boolean;
  onImport: () => void;
  onExport: () => void;
  onSettings: () => void;
  onAbout: () => void;
  onRefresh: () => void;
  onNewProfile: () => void;
}

export function AppHeader({
  syncing,
  activating,
  onImport,
  onExport,
  onSettings,
  onAbout,
  onRefresh,
  onNewProfile,
}: AppHeaderProps) {
  const tools: Array<[string, () => void]> = [
    ['Import', onImport],
    ['Export', onExport],
    ['Settings', onSettings],
    ['About', onAbout],
  ];
  return (
    <header class="app-header">
      <div class="brand-block">
        <img class="brand-icon" src="/app-icon.png" width={36} height={36} alt="" draggable={false} />
        <h1>Ostrel</h1>
      </div>
      <div class="header-actions">
        <div class="toolbar">
          {tools.map(([label, onClick]) => (
            <button key={label} type="button" class="btn btn-ghost" onClick={onClick}>
              {label}
            </button>
          ))}
        </div>
        <button type="button" class="btn btn-refresh" disabled={activating || syncing} onClick={onRefresh}>
          {syncing ? 'Syncing…' : 'Refresh'}
        </button>
        <button type="button" class="btn btn-primary" onClick={onNewProfile}>
          New profile
        </button>
      </div>
    </header>
  );
}
