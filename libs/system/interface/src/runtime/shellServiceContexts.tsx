import type { ReactNode } from 'react';
import { createRequiredContext } from './createRequiredContext';
import type { ICache, IEventBus, ILocation, INavigation, ISecurity, IUserspace } from './runtimeTypes';

const navigation = createRequiredContext<INavigation>('useNavigation', 'NavigationProvider');
const location = createRequiredContext<ILocation>('useLocation', 'LocationProvider');
const eventBus = createRequiredContext<IEventBus>('useEventBus', 'EventBusProvider');
const userspace = createRequiredContext<IUserspace>('useUserspace', 'UserspaceProvider');
const security = createRequiredContext<ISecurity>('useSecurity', 'SecurityProvider');
const cache = createRequiredContext<ICache>('useCache', 'CacheProvider');

const EMPTY_LOCATION: ILocation = Object.freeze({ pathname: '', query: {}, params: {}, hash: '' });

export function NavigationProvider(props: { navigation: INavigation; children?: ReactNode }) {
  return <navigation.Context.Provider value={props.navigation}>{props.children}</navigation.Context.Provider>;
}
export const useNavigation = navigation.useRequired;

export function LocationProvider(props: { location: ILocation; children?: ReactNode }) {
  return <location.Context.Provider value={props.location}>{props.children}</location.Context.Provider>;
}
export const useLocation = location.useRequired;
/** The location, or an empty one outside a provider. */
export function useLocationOptional(): ILocation {
  return location.useOptional() ?? EMPTY_LOCATION;
}

export function EventBusProvider(props: { bus: IEventBus; children?: ReactNode }) {
  return <eventBus.Context.Provider value={props.bus}>{props.children}</eventBus.Context.Provider>;
}
export const useEventBus = eventBus.useRequired;

export function UserspaceProvider(props: { userspace: IUserspace; children?: ReactNode }) {
  return <userspace.Context.Provider value={props.userspace}>{props.children}</userspace.Context.Provider>;
}
export const useUserspace = userspace.useRequired;

export function SecurityProvider(props: { security: ISecurity; children?: ReactNode }) {
  return <security.Context.Provider value={props.security}>{props.children}</security.Context.Provider>;
}
export const useSecurity = security.useRequired;

export function CacheProvider(props: { adapter: ICache; children?: ReactNode }) {
  return <cache.Context.Provider value={props.adapter}>{props.children}</cache.Context.Provider>;
}
export const useCache = cache.useRequired;
