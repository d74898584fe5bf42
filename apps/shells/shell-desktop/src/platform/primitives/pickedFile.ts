import type { PickedFile } from '@mfe/interface';

export const DEFAULT_CONTENT_TYPE = 'application/octet-stream';

/** The part of a data URL after its first comma, or the whole text when it has none. */
export function base64OfDataUrl(dataUrl: string): string {
  const comma = dataUrl.indexOf(',');
  return comma === -1 ? dataUrl : dataUrl.slice(comma + 1);
}

export function pickedFileOf(file: Pick<File, 'name' | 'type' | 'size'>, dataUrl: string): PickedFile {
  return {
    filename: file.name,
    contentType: file.type || DEFAULT_CONTENT_TYPE,
    dataBase64: base64OfDataUrl(dataUrl),
    size: file.size,
  };
}

/** Reads `file`; resolves null when it cannot be read. */
export function readPickedFile(file: File): Promise<PickedFile | null> {
  return new Promise((resolve) => {
    const reader = new FileReader();
    reader.onload = () => resolve(typeof reader.result === 'string' ? pickedFileOf(file, reader.result) : null);
    reader.onerror = () => resolve(null);
    reader.onabort = () => resolve(null);
    reader.readAsDataURL(file);
  });
}
