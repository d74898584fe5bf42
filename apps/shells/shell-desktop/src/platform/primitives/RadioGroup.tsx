import type { RadioGroupProps } from '@mfe/interface';
import { useState, type CSSProperties } from 'react';

const GROUP: CSSProperties = { display: 'inline-flex', gap: 12 };
const OPTION: CSSProperties = { display: 'inline-flex', alignItems: 'center', gap: 4, cursor: 'pointer' };
const BASE36 = '0123456789abcdefghijklmnopqrstuvwxyz';

export function randomRadioGroupName(random: () => number = Math.random): string {
  let suffix = '';
  for (let i = 0; i < 6; i++) suffix += BASE36[Math.floor(random() * 36) % 36];
  return `radio-${suffix}`;
}

export function RadioGroup({ options, value, onValueChange, name, style, ...rest }: RadioGroupProps) {
  const [generatedName] = useState(() => randomRadioGroupName());
  const groupName = name ?? generatedName;
  return (
    <span {...rest} style={{ ...GROUP, ...style }}>
      {options.map((option) => (
        <label key={option.value} style={OPTION}>
          <input
            type="radio"
            name={groupName}
            value={option.value}
            checked={value === option.value}
            onChange={() => onValueChange?.(option.value)}
          />
          {option.label}
        </label>
      ))}
    </span>
  );
}
