import type { ComponentChildren } from 'preact';
import { FormGroup } from './FormField';

export interface PathFieldProps {
  id: string;
  label: string;
  placeholder: string;
  value: string;
  onInput: (text: string) => void;
  required?: boolean;
  /** What Enter in the field does instead of saving the whole form. */
  onEnter?: (text: string) => void;
  /** The field's own buttons, before Browse. */
  actions?: ComponentChildren;
  /** Opens the native picker; without it there is no Browse. */
  onBrowse?: () => void;
  /** Browse's accessible name, which says what it picks: a form may hold several. */
  browseName?: string;
  /** The help or the result below the field. */
  children?: ComponentChildren;
}

/** A path typed in, or picked with the native dialog through Browse. */
export function PathField({
  id,
  label,
  placeholder,
  value,
  onInput,
  required,
  onEnter,
  actions,
  onBrowse,
  browseName,
  children,
}: PathFieldProps) {
  return (
    <FormGroup id={id} label={label}>
      <div class="file-input-container">
        <input
          id={id}
          type="text"
          class="file-path-input"
          required={required}
          placeholder={placeholder}
          value={value}
          onInput={(event) => onInput(event.currentTarget.value)}
          onKeyDown={(event) => {
            if (!onEnter || event.key !== 'Enter') return;
            event.preventDefault();
            onEnter(event.currentTarget.value);
          }}
        />
        {actions}
        {onBrowse ? (
          <button type="button" class="file-browse-btn" aria-label={browseName} onClick={onBrowse}>
            Browse
          </button>
        ) : null}
      </div>
      {children}
    </FormGroup>
  );
}
