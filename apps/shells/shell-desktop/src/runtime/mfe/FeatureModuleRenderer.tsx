import type { FeatureModule } from '@mfe/interface';

export interface FeatureModuleRendererProps {
  module: FeatureModule;
  featureProps?: Record<string, unknown> | undefined;
}

export function FeatureModuleRenderer({ module, featureProps }: FeatureModuleRendererProps) {
  const { FeatureRoot } = module;
  return <FeatureRoot {...featureProps} />;
}
