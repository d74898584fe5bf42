/** An address the asset inputs may show or open: https only; previews may also be inline images. */
export function safeAssetUrl(raw: unknown, options: { allowDataImage?: boolean } = {}): string | null {
  if (typeof raw !== 'string' || raw.trim() === '') return null;
  const text = raw.trim();
  if (options.allowDataImage && /^data:image\/(png|jpe?g|gif|webp|avif|bmp);base64,[a-z0-9+/=\s]+$/i.test(text)) return text;
  try {
    const url = new URL(text);
    return url.protocol === 'https:' ? url.href : null;
  } catch {
    return null;
  }
}

/** A CSS `url()` whose content cannot close the string or the function. */
export function cssUrl(address: string): string {
  return `url("${address.replace(/["\\\n\r\f]/g, (ch) => `\\${ch.charCodeAt(0).toString(16)} `)}")`;
}

const DEFAULT_UPLOAD_MAX_BYTES = 10 * 1024 * 1024;

function configuredUploadLimit(): string | undefined {
  try {
    // Replaced at build time by the shell's bundler; absent in other hosts.
    return process.env.SHELL_UPLOAD_MAX_BYTES;
  } catch {
    return undefined;
  }
}

/** The largest file an asset upload sends: the build setting, else 10 MiB; a field may only lower it. */
export function uploadLimitBytes(fieldLimit?: unknown): number {
  const configured = Number(configuredUploadLimit());
  const build = Number.isFinite(configured) && configured > 0 ? configured : DEFAULT_UPLOAD_MAX_BYTES;
  return typeof fieldLimit === 'number' && fieldLimit > 0 && fieldLimit < build ? fieldLimit : build;
}

export function formatBytes(bytes: number): string {
  if (bytes >= 1024 * 1024) return `${(bytes / (1024 * 1024)).toLocaleString('pt-BR', { maximumFractionDigits: 1 })} MB`;
  if (bytes >= 1024) return `${(bytes / 1024).toLocaleString('pt-BR', { maximumFractionDigits: 1 })} KB`;
  return `${bytes} bytes`;
}
