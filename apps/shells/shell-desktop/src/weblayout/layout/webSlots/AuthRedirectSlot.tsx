import { useNavigation, useUserspace, type UserspaceIdentity } from '@mfe/interface';
import { useEffect, useRef } from 'react';
import { useLocation } from 'react-router-dom';

import type { WebSlotProps } from '../types';
import { authRedirectTarget, readAuthRedirectRules } from './authRedirectRules';
import { useSlotConfig } from './useSlotConfig';

function isPromiseLike(value: unknown): value is PromiseLike<unknown> {
  return typeof value === 'object' && value !== null && typeof (value as { then?: unknown }).then === 'function';
}

/** Sends users of given profiles elsewhere; draws nothing. */
export function AuthRedirectSlot(props: WebSlotProps) {
  const config = useSlotConfig(props);
  const userspace = useUserspace();
  const navigation = useNavigation();
  const { pathname, search } = useLocation();
  // The location this slot already redirected from: one navigation per location.
  const redirectedFrom = useRef<string | null>(null);

  useEffect(() => {
    const here = `${pathname}${search}`;
    if (redirectedFrom.current === here) return;
    const user = userspace.currentUser();
    if (user === null || user === undefined || isPromiseLike(user)) return;
    const target = authRedirectTarget(readAuthRedirectRules(config.rules), user as UserspaceIdentity, pathname);
    if (target === null) return;
    redirectedFrom.current = here;
    navigation.replace(target);
  });
  return null;
}
