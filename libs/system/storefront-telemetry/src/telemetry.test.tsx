import { render, renderHook, screen } from '@testing-library/react';
import type { ReactNode } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { TelemetryProvider, useTelemetry, useTelemetryOptional, type ITelemetryCapability } from './index';

const capability = (): ITelemetryCapability => ({ track: vi.fn() });

describe('telemetry context', () => {
  it('without a provider the optional hook yields null and the strict one fails', () => {
    expect(renderHook(() => useTelemetryOptional()).result.current).toBeNull();
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(() => renderHook(() => useTelemetry())).toThrow('useTelemetry must be used within a TelemetryProvider');
  });

  it('the nearest provider wins', () => {
    const outer = capability();
    const inner = capability();
    function Probe({ name }: { name: string }) {
      useTelemetry().track(name);
      return <span>{name}</span>;
    }
    const wrap = (telemetry: ITelemetryCapability, children: ReactNode) => (
      <TelemetryProvider telemetry={telemetry}>{children}</TelemetryProvider>
    );
    render(wrap(outer, <>{wrap(inner, <Probe name="inner" />)}<Probe name="outer" /></>));
    expect(screen.getByText('inner')).toBeTruthy();
    expect(inner.track).toHaveBeenCalledWith('inner');
    expect(outer.track).toHaveBeenCalledWith('outer');
    expect(outer.track).not.toHaveBeenCalledWith('inner');
  });
});
