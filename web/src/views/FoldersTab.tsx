import { useLayoutEffect, useRef } from 'preact/hooks';
import { FieldHelp } from './FormField';
import { PathField } from './PathField';
import { trimText } from './text';
import { PathSegments } from './isolated';
import { nothingFocused } from './focusPlace';

export interface FoldersTabProps {
  directories: string[];
  draft: string;
  onDraftChange: (text: string) => void;
  error: string | null;
  onAdd: (text: string) => void;
  onBrowse: () => void;
  onRemove: (folder: string) => void;
}

/**
 * A removed folder takes its Remove button, which had the keyboard, with it:
 * the keyboard goes to the next folder's Remove, else the previous one's,
 * else the folder field.
 */
function useFocusAfterRemove(directories: string[]) {
  const list = useRef<HTMLUListElement>(null);
  const removedAt = useRef<number | null>(null);
  useLayoutEffect(() => {
    const index = removedAt.current;
    removedAt.current = null;
    if (index === null || !nothingFocused()) return;
    const buttons = list.current?.querySelectorAll<HTMLElement>('.folder-remove') ?? [];
    (buttons[index] ?? buttons[index - 1] ?? document.getElementById('folderDraft'))?.focus();
  }, [directories]);
  return { list, removing: (index: number) => (removedAt.current = index) };
}

export function FoldersTab({ directories, draft, onDraftChange, error, onAdd, onBrowse, onRemove }: FoldersTabProps) {
  const focus = useFocusAfterRemove(directories);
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
          <button
            type="button"
            class="file-browse-btn"
            disabled={trimText(draft) === ''}
            aria-label="Add folder"
            onClick={() => onAdd(draft)}
          >
            Add
          </button>
        }
        onBrowse={onBrowse}
        browseName="Browse for folder"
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
        <ul class="folder-list" ref={focus.list}>
          {directories.map((folder, index) => (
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
                onClick={() => {
                  focus.removing(index);
                  onRemove(folder);
                }}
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
