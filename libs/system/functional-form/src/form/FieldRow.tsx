import {
  getFieldType,
  getFieldValidator,
  getOptionLabel,
  getOptionValues,
  type FunctionalController,
  type FunctionalFieldDefinition,
} from '@mfe/functional-runtime';
import { usePlatform, type PlatformStyle } from '@mfe/interface';
import { getFormInput, type FormInputMode } from '../inputs/formInputRegistry';

export interface FieldRowProps {
  field: FunctionalFieldDefinition;
  controller: FunctionalController;
  error?: string | null;
  inputStyle: PlatformStyle;
  labelStyle: PlatformStyle;
  errorStyle: PlatformStyle;
}

export function FieldRow({ field, controller, error, inputStyle, labelStyle, errorStyle }: FieldRowProps) {
  const { View, Text } = usePlatform();
  const kind = getFieldType(field.type).form?.inputKind ?? field.type;
  const input = getFormInput(kind);
  const options = getOptionValues(field);
  const validator = field.validator ? (getFieldValidator(field.validator) ?? null) : null;

  const onChange = (value: unknown) => {
    const stored = typeof value === 'string' && validator?.applyMask ? validator.applyMask(value) : value;
    controller.setDraft({ [field.key]: stored });
  };

  return (
    <View style={{ display: 'flex', flexDirection: 'column', gap: 6 }} testID={`field-row-${field.key}`}>
      <Text style={labelStyle}>{`${field.label}${field.required ? ' *' : ''}`}</Text>
      {input.render({
        fieldKey: field.key,
        field,
        options,
        optionItems: options.map((value) => ({ value, label: getOptionLabel(field, value) })),
        value: controller.draft?.[field.key],
        onChange,
        inputStyle,
        ...(validator?.inputMode ? { inputMode: validator.inputMode as FormInputMode } : {}),
      })}
      {error && (
        <Text style={errorStyle} testID={`field-error-${field.key}`}>
          {error}
        </Text>
      )}
    </View>
  );
}
