import type { IPlatformComponents } from '@mfe/interface';

import { Button } from './primitives/Button';
import { Checkbox } from './primitives/Checkbox';
import { Draggable } from './primitives/Draggable';
import { DropZone } from './primitives/DropZone';
import { FilePicker } from './primitives/FilePicker';
import { Image } from './primitives/Image';
import { Input } from './primitives/Input';
import { InView } from './primitives/InView';
import { Link } from './primitives/Link';
import { Overlay } from './primitives/Overlay';
import { RadioGroup } from './primitives/RadioGroup';
import { ScrollView } from './primitives/ScrollView';
import { Select } from './primitives/Select';
import { SvgIcon } from './primitives/SvgIcon';
import { Text } from './primitives/Text';
import { View } from './primitives/View';

const DESKTOP_PRIMITIVES: Readonly<Required<IPlatformComponents>> = Object.freeze({
  View,
  Text,
  Button,
  Input,
  Select,
  Checkbox,
  RadioGroup,
  Image,
  ScrollView,
  SvgIcon,
  Overlay,
  Link,
  FilePicker,
  InView,
  Draggable,
  DropZone,
});

/** The sixteen primitives of this shell; all are document elements, so nothing needs loading. */
export function loadDesktopPlatformComponentsSync(): Required<IPlatformComponents> {
  return DESKTOP_PRIMITIVES;
}
