const RENAMED: Readonly<Record<string, string>> = {
  testID: 'data-testid',
  accessibilityLabel: 'aria-label',
  accessibilityRole: 'role',
  accessibilityHint: 'aria-describedby',
  // Text does the truncation itself; the attribute only records it.
  numberOfLines: 'data-rn-number-of-lines',
};

/** Toolkit-style property names to document attributes; undefined values are dropped, the rest pass unchanged. */
export function rnToDomProps(props: Readonly<Record<string, unknown>>): Record<string, unknown> {
  const dom: Record<string, unknown> = {};
  for (const [name, value] of Object.entries(props)) {
    if (value === undefined) continue;
    dom[Object.hasOwn(RENAMED, name) ? RENAMED[name]! : name] = value;
  }
  return dom;
}
