import { ShellFatalLayer } from '../runtime/messages';

export function FatalShell() {
  return (
    <ShellFatalLayer
      shellLabel="Shell desktop (Desktop)"
      primaryActionLabel="Recarregar janela"
      onPrimaryAction={() => window.location.reload()}
    />
  );
}
