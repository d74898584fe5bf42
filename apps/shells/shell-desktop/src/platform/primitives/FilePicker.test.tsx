import { fireEvent, render, screen, waitFor } from '@testing-library/react';
import { describe, expect, test, vi } from 'vitest';

import { FilePicker } from './FilePicker';
import { base64OfDataUrl } from './pickedFile';

function choose(input: HTMLInputElement, file: File) {
  Object.defineProperty(input, 'files', { value: [file], configurable: true });
  fireEvent.change(input);
}

describe('FilePicker', () => {
  test('the button opens the hidden chooser, which takes the accept list', () => {
    render(<FilePicker label="Anexar" accept="image/*" onPick={() => undefined} />);
    const input = document.querySelector<HTMLInputElement>('input[type="file"]')!;
    const click = vi.spyOn(input, 'click');
    fireEvent.click(screen.getByRole('button', { name: 'Anexar' }));
    expect(click).toHaveBeenCalledTimes(1);
    expect(input.hidden).toBe(true);
    expect(input.accept).toBe('image/*');
  });

  test('a chosen file arrives as base64 with its name, type and size; the chooser is reset each time', async () => {
    const onPick = vi.fn();
    render(<FilePicker label="Anexar" onPick={onPick} />);
    const input = document.querySelector<HTMLInputElement>('input[type="file"]')!;
    const reset = vi.fn();
    Object.defineProperty(input, 'value', { set: reset, get: () => '', configurable: true });
    const file = new File(['olá'], 'nota.txt', { type: 'text/plain' });

    choose(input, file);
    await waitFor(() => expect(onPick).toHaveBeenCalledTimes(1));
    expect(onPick).toHaveBeenCalledWith({ filename: 'nota.txt', contentType: 'text/plain', dataBase64: 'b2zDoQ==', size: 4 });
    expect(reset).toHaveBeenLastCalledWith('');

    choose(input, file);
    await waitFor(() => expect(onPick).toHaveBeenCalledTimes(2));
    expect(reset).toHaveBeenCalledTimes(2);
  });

  test('a file without a type is application/octet-stream', async () => {
    const onPick = vi.fn();
    render(<FilePicker label="Anexar" onPick={onPick} />);
    choose(document.querySelector<HTMLInputElement>('input[type="file"]')!, new File([new Uint8Array([0, 255])], 'dados.bin'));
    await waitFor(() => expect(onPick).toHaveBeenCalledWith(expect.objectContaining({ contentType: 'application/octet-stream', dataBase64: 'AP8=', size: 2 })));
  });

  test('disabled disables the button', () => {
    render(<FilePicker label="Anexar" disabled onPick={() => undefined} />);
    expect(screen.getByRole('button', { name: 'Anexar' })).toHaveProperty('disabled', true);
  });
});

describe('base64OfDataUrl', () => {
  test.each([
    ['data:text/plain;base64,aGk=', 'aGk='],
    ['data:,a,b', 'a,b'],
    ['semvirgula', 'semvirgula'],
  ])('%s → %s', (dataUrl, expected) => {
    expect(base64OfDataUrl(dataUrl)).toBe(expected);
  });
});
