import { useThemeOptional } from '@mfe/interface';

export const missingModuleText = (featureId: string) => `Módulo "${featureId}" não encontrado no registro deste terminal.`;

/** Drawn where a screen names a module the registry does not list: says which one, for support to act on. */
export function MissingModule({ featureId }: { featureId: string }) {
  const theme = useThemeOptional();
  return (
    <div
      role="alert"
      data-testid="missing-module"
      data-module={featureId}
      style={{
        padding: '16px 20px',
        borderRadius: theme?.borders?.radiusMd ?? 10,
        border: `1px dashed ${theme?.colors?.error ?? '#c62828'}`,
        color: theme?.colors?.text ?? '#222',
        background: theme?.colors?.surface ?? '#fff',
      }}
    >
      {missingModuleText(featureId)}
    </div>
  );
}
