import type { CSSProperties, ReactElement } from 'react';

// Line glyphs in a 24-unit box. Each is a list of primitives: "M…" path data,
// or circles/rects written as small records.
type Primitive = string | { c: [number, number, number] } | { r: [number, number, number, number, number?] };

const package_: Primitive[] = ['M12 3l8 4.5v9L12 21l-8-4.5v-9z', 'M4 7.5l8 4.5 8-4.5', 'M12 12v9', 'M8 5.3l8 4.5'];

const GLYPHS: Record<string, Primitive[]> = {
  search: [{ c: [11, 11, 7] }, 'M20 20l-4-4'],
  user: [{ c: [12, 8, 4] }, 'M4 21c0-4.4 3.6-7 8-7s8 2.6 8 7'],
  heart: ['M12 20s-7-4.4-9-9c-1.2-3 .8-6.5 4.3-6.5 2 0 3.4 1.2 4.7 3 1.3-1.8 2.7-3 4.7-3 3.5 0 5.5 3.5 4.3 6.5-2 4.6-9 9-9 9z'],
  cart: [{ c: [9, 20, 1.5] }, { c: [18, 20, 1.5] }, 'M2 3h3l2.6 12.4a2 2 0 0 0 2 1.6h8.3a2 2 0 0 0 2-1.5L22 7H6'],
  menu: ['M4 6h16', 'M4 12h16', 'M4 18h16'],
  'chevron-down': ['M6 9l6 6 6-6'],
  device: [{ r: [6, 2, 12, 20, 2] }, 'M11 18h2'],
  monitor: [{ r: [2, 3, 20, 14, 2] }, 'M8 21h8', 'M12 17v4'],
  chart: ['M3 3v18h18', 'M7 16v-4', 'M12 16V8', 'M17 16v-7'],
  store: ['M3 9l1.5-5h15L21 9', 'M3 9h18v2a3 3 0 0 1-6 0 3 3 0 0 1-6 0 3 3 0 0 1-6 0z', 'M5 12v9h14v-9', 'M10 21v-5h4v5'],
  'map-pin': ['M12 22s7-6.2 7-12a7 7 0 0 0-14 0c0 5.8 7 12 7 12z', { c: [12, 10, 2.5] }],
  'message-circle': ['M21 11.5a8.5 8.5 0 0 1-12.3 7.6L3 21l1.9-5.7A8.5 8.5 0 1 1 21 11.5z'],
  whatsapp: ['M3 21l1.6-4.8A9 9 0 1 1 8 19.6z', 'M9 8.5c0 3.5 3 6.5 6.5 6.5l1-1.6-2-1-1 .8c-1-.5-2-1.5-2.5-2.5l.8-1-1-2z'],
  tag: ['M3 12V3h9l9 9-9 9z', { c: [7.5, 7.5, 1.5] }],
  home: ['M3 11l9-8 9 8', 'M5 9.5V21h5v-6h4v6h5V9.5'],
  'file-text': ['M14 3H6a2 2 0 0 0-2 2v14a2 2 0 0 0 2 2h12a2 2 0 0 0 2-2V9z', 'M14 3v6h6', 'M8 13h8', 'M8 17h6'],
  'alert-triangle': ['M12 3L2 20h20z', 'M12 9v5', 'M12 17.5v.5'],
  settings: [{ c: [12, 12, 3] }, 'M12 2v3', 'M12 19v3', 'M2 12h3', 'M19 12h3', 'M4.9 4.9l2.1 2.1', 'M17 17l2.1 2.1', 'M4.9 19.1L7 17', 'M17 7l2.1-2.1'],
  'help-circle': [{ c: [12, 12, 9] }, 'M9.5 9a2.5 2.5 0 1 1 3.5 2.3c-.7.3-1 1-1 1.7v.5', 'M12 17v.5'],
  users: [{ c: [9, 8, 3.5] }, 'M2 20c0-3.9 3.1-6 7-6s7 2.1 7 6', 'M16 4.5a3.5 3.5 0 0 1 0 7', 'M18 14.5c2.4.6 4 2.4 4 5.5'],
  'user-circle': [{ c: [12, 12, 9] }, { c: [12, 10, 3] }, 'M6.5 18.5c1.2-2 3.2-3 5.5-3s4.3 1 5.5 3'],
  'git-branch': [{ c: [6, 5, 2] }, { c: [6, 19, 2] }, { c: [18, 7, 2] }, 'M6 7v10', 'M18 9c0 5-6 4-12 8'],
  'at-sign': [{ c: [12, 12, 4] }, 'M16 8v5a3 3 0 0 0 6 0v-1a10 10 0 1 0-4 8'],
  'id-badge': [{ r: [4, 3, 16, 18, 2] }, { c: [12, 10, 2.5] }, 'M8 17c.8-1.8 2.3-2.5 4-2.5s3.2.7 4 2.5', 'M10 6h4'],
  link: ['M10 14a4.5 4.5 0 0 0 6.4 0l3-3a4.5 4.5 0 0 0-6.4-6.4l-1 1', 'M14 10a4.5 4.5 0 0 0-6.4 0l-3 3a4.5 4.5 0 0 0 6.4 6.4l1-1'],
  gem: ['M6 3h12l4 6-10 12L2 9z', 'M2 9h20', 'M12 21L8 9l4-6 4 6z'],
  package: package_,
  'package-2': package_,
  award: [{ c: [12, 9, 6] }, 'M8.5 14L7 22l5-3 5 3-1.5-8'],
  'folder-tree': ['M3 4h5l2 2h4v5H3z', 'M14 15h4l1.5 1.5H21V21h-7z', 'M6 11v7h8'],
  layers: ['M12 3l10 5-10 5L2 8z', 'M2 13l10 5 10-5', 'M2 17.5l10 5 10-5'],
  library: ['M4 4v16', 'M8 4v16', 'M12 4v16', 'M16 5l4 15'],
  'list-tree': ['M3 5h10', 'M8 12h13', 'M8 19h13', 'M4 5v14h4', 'M4 12h4'],
  'list-checks': ['M3 6l2 2 3-3', 'M3 13l2 2 3-3', 'M11 7h10', 'M11 14h10', 'M11 20h10'],
  'circle-dollar-sign': [{ c: [12, 12, 9] }, 'M15 9.5c-.5-1-1.6-1.5-3-1.5-1.7 0-3 .9-3 2s1.3 1.8 3 2 3 .9 3 2-1.3 2-3 2c-1.4 0-2.5-.5-3-1.5', 'M12 6v12'],
  warehouse: ['M2 21V8l10-5 10 5v13', 'M6 21v-9h12v9', 'M6 15h12', 'M6 18h12'],
  image: [{ r: [3, 3, 18, 18, 2] }, { c: [9, 9, 2] }, 'M21 15l-5-5L5 21'],
  database: ['M4 5c0-1.7 3.6-3 8-3s8 1.3 8 3-3.6 3-8 3-8-1.3-8-3z', 'M4 5v14c0 1.7 3.6 3 8 3s8-1.3 8-3V5', 'M4 12c0 1.7 3.6 3 8 3s8-1.3 8-3'],
  percent: ['M19 5L5 19', { c: [7, 7, 2.5] }, { c: [17, 17, 2.5] }],
  megaphone: ['M3 10v4h4l9 5V5L7 10z', 'M7 14l1.5 6h3L10 15', 'M19 9a3 3 0 0 1 0 6'],
  ticket: ['M3 7h18v3a2 2 0 0 0 0 4v3H3v-3a2 2 0 0 0 0-4z', 'M14 7v2', 'M14 11v2', 'M14 15v2'],
  gift: [{ r: [3, 8, 18, 4, 1] }, 'M5 12v9h14v-9', 'M12 8v13', 'M12 8c-1.5-3-5-4-5-1.5S10 8 12 8c2 0 5 .5 5-1.5S13.5 5 12 8z'],
  receipt: ['M5 2v20l2.5-1.5L10 22l2-1.5 2 1.5 2.5-1.5L19 22V2l-2.5 1.5L14 2l-2 1.5L10 2 7.5 3.5z', 'M9 8h6', 'M9 12h6', 'M9 16h4'],
  'shopping-bag': ['M5 7h14l-1 14H6z', 'M9 10V6a3 3 0 0 1 6 0v4'],
  globe: [{ c: [12, 12, 9] }, 'M3 12h18', 'M12 3c2.5 2.5 3.8 5.5 3.8 9s-1.3 6.5-3.8 9c-2.5-2.5-3.8-5.5-3.8-9S9.5 5.5 12 3z'],
  languages: ['M4 5h8', 'M8 3v2', 'M6 5c.5 3 2.5 5.5 5 7', 'M10 5c-.5 3-2.5 6-6 8', 'M12 21l4.5-10 4.5 10', 'M13.5 18h6'],
  'credit-card': [{ r: [2, 5, 20, 14, 2] }, 'M2 10h20', 'M6 15h4'],
  'layout-dashboard': [{ r: [3, 3, 7, 9, 1] }, { r: [14, 3, 7, 5, 1] }, { r: [14, 12, 7, 9, 1] }, { r: [3, 16, 7, 5, 1] }],
  bell: ['M6 16V11a6 6 0 0 1 12 0v5l2 2H4z', 'M10 21a2 2 0 0 0 4 0'],
};

/** The names that draw a glyph of their own; any other name draws a circle. */
export const ICON_NAMES: readonly string[] = Object.keys(GLYPHS);

function drawPrimitive(primitive: Primitive, index: number): ReactElement {
  if (typeof primitive === 'string') return <path key={index} d={primitive} />;
  if ('c' in primitive) return <circle key={index} cx={primitive.c[0]} cy={primitive.c[1]} r={primitive.c[2]} />;
  const [x, y, width, height, radius] = primitive.r;
  return <rect key={index} x={x} y={y} width={width} height={height} rx={radius} />;
}

/** A named line icon in the current text colour; the style's numeric width and height size it. */
export function renderIcon(name: unknown, style?: CSSProperties): ReactElement {
  const width = typeof style?.width === 'number' ? style.width : 18;
  const height = typeof style?.height === 'number' ? style.height : width;
  const glyph = typeof name === 'string' && Object.hasOwn(GLYPHS, name) ? GLYPHS[name]! : [{ c: [12, 12, 9] } as Primitive];
  return (
    <svg
      width={width}
      height={height}
      viewBox="0 0 24 24"
      fill="none"
      stroke="currentColor"
      strokeWidth={1.8}
      strokeLinecap="round"
      strokeLinejoin="round"
      aria-hidden="true"
      focusable="false"
      data-icon={typeof name === 'string' ? name : undefined}
    >
      {glyph.map(drawPrimitive)}
    </svg>
  );
}
