import type { FilePickerProps } from '@mfe/interface';
import { useRef, type ChangeEvent } from 'react';

import { readPickedFile } from './pickedFile';

export function FilePicker({ label, accept, disabled, onPick, style }: FilePickerProps) {
  const input = useRef<HTMLInputElement>(null);
  const latest = useRef(onPick);
  latest.current = onPick;

  const onChange = (event: ChangeEvent<HTMLInputElement>) => {
    const chooser = event.currentTarget;
    const file = chooser.files?.[0];
    // Reset at once, so choosing the same file again is a change too.
    chooser.value = '';
    if (!file) return;
    void readPickedFile(file).then((picked) => {
      if (picked) latest.current(picked);
    });
  };

  return (
    <>
      <button type="button" disabled={disabled} style={style} onClick={() => input.current?.click()}>
        {label}
      </button>
      <input ref={input} type="file" accept={accept} hidden onChange={onChange} />
    </>
  );
}
