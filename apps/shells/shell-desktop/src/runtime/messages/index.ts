export { ShellFatalLayer, type ShellFatalLayerProps } from './ShellFatalLayer';
export { ShellThemedMessageStack } from './ShellThemedMessageStack';
