let captured: string | undefined;

/** The page's own title, read once: later reads would see whatever screen title was shown last. */
export function pageDefaultTitle(): string {
  captured ??= typeof document === 'undefined' ? '' : document.title;
  return captured;
}
