export { invoke, onHostEvent } from './bridge';
export { HOST_COMMAND_NAMES } from './commands';
export type {
  HostCommandArgs,
  HostCommandName,
  HostCommandResult,
  HostCommands,
  HostFetchArgs,
  HostFetchReply,
  HostHeaders,
  SqlExecuteResult,
  SqlRow,
} from './commands';
export { DesktopError, type DesktopErrorKind } from './errors';
