import type { ReactNode } from 'react';
import type { IPlatform } from '../contracts/platform';
import { createRequiredContext } from './createRequiredContext';

const platform = createRequiredContext<IPlatform>('usePlatform', 'PlatformProvider');

/** Context the shell's platform provider fills with its platform object. */
export const PlatformContext = platform.Context;

export function PlatformProvider(props: { platform: IPlatform; children?: ReactNode }) {
  return <PlatformContext.Provider value={props.platform}>{props.children}</PlatformContext.Provider>;
}

export const usePlatform = platform.useRequired;
