import { FieldHelp } from './FormField';
import { PathField } from './PathField';
import { trimText } from './text';
import { PathSegments } from './isolated';

export interface FoldersTabProps {
  directories: string[];
  draft: string;
  onDraftChange: (text: string) => void;
  error: string | null;
  onAdd: (text: string) => void;
  onBrowse: () => void;
  onRemove: (folder: string) => void;
}

export function FoldersTab({ directories, draft, onDraftChange, error, onAdd, onBrowse, onRemove }: FoldersTabProps) {
  return (
    <div class="form-section">
      <PathField
        id="folderDraft"
        label="Use This Profile Automatically In"
        placeholder="~/work"
        value={draft}
        onInput={onDraftChange}
        // Enter adds the folder; it must not save the whole form.
        onEnter={onAdd}
        actions={
          <button type="button" class="file-browse-btn" disabled={trimText(draft) === ''} onClick={() => onAdd(draft)}>
            Add
          </button>
        }
        onBrowse={onBrowse}
      >
        {error ? (
          <p class="field-result is-error">{error}</p>
        ) : (
          <FieldHelp>
            Repositories inside these folders always use this profile, no matter which profile is active. Uses git
            includeIf in your global config.
          </FieldHelp>
        )}
      </PathField>
      {directories.length > 0 ? (
        <ul class="folder-list">
          {directories.map((folder) => (
            <li key={folder}>
              <span class="folder-path" title={folder}>
                <code dir="ltr">
                  <PathSegments path={folder} />
                </code>
              </span>
              <button
                type="button"
                class="folder-remove"
                aria-label={`Remove ${folder}`}
                onClick={() => onRemove(folder)}
              >
                Remove
              </button>
            </li>
          ))}
        </ul>
      ) : (
        <p class="folder-empty">No folders yet.</p>
      )}
    </div>
  );
}
