import type { ComponentChildren } from 'preact';
import type { Option } from './formOptions';

export function FormGroup({ id, label, children }: { id: string; label: string; children: ComponentChildren }) {
  return (
    <div class="form-group">
      <label for={id}>{label}</label>
      {children}
    </div>
  );
}

export function FieldHelp({ children }: { children: ComponentChildren }) {
  return <p class="field-help">{children}</p>;
}

export interface SelectFieldProps {
  id: string;
  label: string;
  value: string;
  options: readonly Option[];
  onChange: (value: string) => void;
}

/**
 * A value no option offers (one that came in by import) stays as it is until
 * the user picks, and is shown as itself rather than as a blank choice.
 */
export function SelectField({ id, label, value, options, onChange }: SelectFieldProps) {
  const offered = options.some(([optionValue]) => optionValue === value);
  const shown: readonly Option[] = offered ? options : [...options, [value, value]];
  return (
    <FormGroup id={id} label={label}>
      <select id={id} value={value} onChange={(event) => onChange(event.currentTarget.value)}>
        {shown.map(([optionValue, optionLabel]) => (
          <option key={optionValue} value={optionValue}>
            {optionLabel}
          </option>
        ))}
      </select>
    </FormGroup>
  );
}
