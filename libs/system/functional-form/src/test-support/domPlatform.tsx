import type {
  ButtonProps,
  FilePickerProps,
  InputProps,
  IPlatform,
  LinkProps,
  PickedFile,
  RadioGroupProps,
  SelectProps,
  TextProps,
  ViewProps,
} from '@mfe/interface';

/** The file the next press of a test file picker delivers. */
export const nextPick: { file: PickedFile | null } = { file: null };

/** Plain document elements for the primitives the form draws with. */
export function domPlatform(): IPlatform {
  const platform = {
    View: ({ testID, style, children }: ViewProps) => (
      <div data-testid={testID} style={style}>
        {children}
      </div>
    ),
    Text: ({ testID, style, children }: TextProps) => (
      <span data-testid={testID} style={style}>
        {children}
      </span>
    ),
    Button: ({ testID, style, children, onPress, disabled, accessibilityLabel }: ButtonProps) => (
      <button type="button" data-testid={testID} aria-label={accessibilityLabel} style={style} disabled={disabled} onClick={onPress}>
        {children}
      </button>
    ),
    Input: ({ testID, value, onChangeText, placeholder, multiline, inputType, style, onBlur }: InputProps) =>
      multiline ? (
        <textarea data-testid={testID} value={value} placeholder={placeholder} style={style} onChange={(e) => onChangeText?.(e.target.value)} />
      ) : (
        <input
          data-testid={testID}
          type={inputType ?? 'text'}
          value={value}
          placeholder={placeholder}
          style={style}
          onBlur={onBlur as (() => void) | undefined}
          onChange={(e) => onChangeText?.(e.target.value)}
        />
      ),
    Select: ({ testID, options, value, onValueChange, disabled, style }: SelectProps) => (
      <select data-testid={testID} value={value} disabled={disabled} style={style} onChange={(e) => onValueChange?.(e.target.value)}>
        {options.map((option) => (
          <option key={`${option.value}|${option.label}`} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
    ),
    RadioGroup: ({ options, value, name, onValueChange }: RadioGroupProps) => (
      <div>
        {options.map((option) => (
          <label key={option.value}>
            <input type="radio" name={name} checked={value === option.value} onChange={() => onValueChange?.(option.value)} />
            {option.label}
          </label>
        ))}
      </div>
    ),
    FilePicker: ({ label, disabled, onPick }: FilePickerProps) => (
      <button type="button" data-testid="file-picker" disabled={disabled} onClick={() => nextPick.file && onPick(nextPick.file)}>
        {label}
      </button>
    ),
    Link: ({ to, children, style, ...rest }: LinkProps) => (
      <a href={to} style={style} target={rest.target as string | undefined} rel={rest.rel as string | undefined}>
        {children}
      </a>
    ),
    Checkbox: () => null,
    Image: () => null,
    ScrollView: () => null,
    SvgIcon: () => null,
    Overlay: () => null,
    capability: { register() {}, optional: () => null, list: () => [], require: () => { throw new Error('not here'); } },
    cache: {},
    eventbus: {},
    sessionStorage: {},
  };
  return platform as unknown as IPlatform;
}
