import { useThemeOptional } from '@mfe/interface';

import { RemoteMfe } from '../../../runtime/mfe/RemoteMfe';
import { asRecord, isRecord, readString } from '../jsonValues';
import type { WebSlotProps } from '../types';
import { useShellLayoutSignals, type SignalColumns } from '../useShellLayoutSignals';
import { featureSlotInitialProps, featureSlotWrapperStyle } from './featureSlotRules';
import { MissingModule } from './MissingModule';
import { useSlotConfig } from './useSlotConfig';

/** Mounts the registry's micro-frontend named by `featureId`. */
export function FeatureSlot(props: WebSlotProps) {
  const config = useSlotConfig(props);
  const theme = useThemeOptional();
  const featureId = readString(config.featureId);
  const input = asRecord(config.input);
  const signals = useShellLayoutSignals(isRecord(input.columns) ? (input.columns as SignalColumns) : undefined);
  if (!featureId) return null;
  const entry = props.mfeList.find((candidate) => candidate.id === featureId);
  if (!entry) return <MissingModule featureId={featureId} />;

  const initialFeatureProps = featureSlotInitialProps({
    featureId,
    sublayoutScope: props.sublayoutScope,
    featureInputs: props.featureInputs,
    featureStates: props.featureStates,
    input,
    signals,
    featureProps: config.featureProps,
  });
  const remote = (
    <RemoteMfe entry={entry} preloaded={props.preloaded[featureId]} initialFeatureProps={initialFeatureProps} />
  );
  const style = featureSlotWrapperStyle(props.slot?.variant ?? 'default', theme, config.wrapperStyle);
  return style === null ? remote : <div data-feature-slot={featureId} style={style}>{remote}</div>;
}
